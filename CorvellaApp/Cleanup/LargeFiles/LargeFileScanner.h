#pragma once

#include "CorvellaCore/Cleanup/LargeFileEntry.h"
#include "CorvellaCore/Domain/Date.h"
#include "Host/FileTree.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// Finds the largest files of a folder tree and moves chosen finds to the Trash. Searches run on
// the caller's thread (the cleanup model gives them a worker); it keeps nothing between calls.
class LargeFileScanner {
public:
    static constexpr std::size_t maximumEntries = 500;
    static constexpr std::int64_t progressInterval = 4000;

    struct Progress {
        std::int64_t scannedFiles = 0;
        std::string currentFolder; // the folder holding the item that reached the count
        bool operator==(const Progress&) const = default;
    };

    struct Outcome {
        std::vector<LargeFileEntry> entries; // largest first, at most `maximumEntries`
        std::int64_t scannedFiles = 0;       // every counted item
        std::int64_t matchedBytes = 0;       // every find, those past the cap too
        std::optional<std::string> errorMessage;
        bool operator==(const Outcome&) const = default;
    };

    struct TrashResult {
        std::int64_t freedBytes = 0;
        std::set<std::string> trashedPaths;
        std::vector<std::string> failedNames; // in the order given
        bool operator==(const TrashResult&) const = default;
    };

    // What must still hold of a find before it goes to the Trash, beside its inode: the size and
    // date of its contents (large files), or the date it came into its folder (old downloads).
    enum class Freshness { contents, arrival };

    // `trashFolders`: the user's own Trash, whose items a search never offers (nor those of any
    // volume's trash).
    explicit LargeFileScanner(host::FileTree& files, std::vector<std::string> trashFolders = {});

    // Walks below `root`: hidden items only with `includeHidden`, never into a package, a trash
    // folder, an excluded system location or through a link. Stops early, with what it has, once `stop`
    // is stopped. `onProgress` is called on this thread every `progressInterval` counted items.
    Outcome scan(const std::string& root, std::int64_t minimumBytes, bool includeHidden, std::stop_token stop,
                 const std::function<void(const Progress&)>& onProgress) const;

    // The direct, not hidden children of `folder` that came into it more than `days` days before
    // `now()` (asked afresh for each child), oldest first. A folder counts only when nothing inside
    // it changed within those days either; its size is that of every file inside it. An entry's
    // `modified` is the date it came into the folder: its status-change date (a move into the
    // folder sets it), else its birth date. `scannedFiles` counts the children listed. A link is
    // listed as itself (size 0), never followed.
    Outcome oldItems(const std::string& folder, int days, const std::function<Date()>& now) const;

    // Moves each entry to the Trash unless it lies inside a package, is gone, or is no longer what
    // was found under its path (the same inode, still a link or still not one, in the same folder
    // where the search recorded it). A link goes as itself. Each folder is opened once and its
    // items are looked at and moved through it.
    TrashResult moveToTrash(const std::vector<LargeFileEntry>& entries,
                            Freshness freshness = Freshness::contents);

    // A folder between the item and "/" is a package (the item itself is not tested).
    bool isInsidePackage(const std::string& path) const;
    // The name ends in one of the package extensions (case-insensitive).
    static bool hasPackageExtension(std::string_view name);

    // The failure text of a folder that cannot be opened, in the interface language.
    static std::string couldNotOpenText();

private:
    struct FolderSummary {
        std::int64_t bytes = 0;
        std::optional<Date> newest; // the latest content change of anything inside
    };
    // Everything below the folder, hidden items and package contents included, links skipped.
    FolderSummary folderSummary(const std::string& folder) const;
    // The item's status, read through its folder, still tells of what was found.
    static bool isUnchanged(const LargeFileEntry& entry, const std::optional<host::FileTree::Status>& status,
                            Freshness freshness);

    host::FileTree& files_;
    const std::vector<std::string> trashFolders_;
};

} // namespace corvella
