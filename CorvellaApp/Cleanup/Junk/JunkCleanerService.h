#pragma once

#include "CorvellaCore/Cleanup/JunkTarget.h"
#include "Host/Executor.h"
#include "Host/FileTree.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace corvella {

// Lists, measures and cleans the junk locations. The contents of a location go to the Trash; the
// Trash itself (the freedesktop Trash of the data folder) is emptied for good. Cleaning runs one
// call at a time; measuring runs beside it. Callers run both off the main thread.
class JunkCleanerService {
public:
    struct Measurement {
        std::string path;
        std::int64_t bytes = 0;
        bool operator==(const Measurement&) const = default;
    };

    struct CleanResult {
        std::int64_t freedBytes = 0;
        std::vector<std::string> skipped; // names of the locations not fully cleared, in order
        // Why a skipped location was left whole, by its name, where the way to it was refused:
        // ELOOP when a symbolic link lies on it, EXDEV when it enters another file system.
        std::map<std::string, std::error_code> refusedWays;
        bool operator==(const CleanResult&) const = default;
    };

    // How one item leaves its folder (held open since the location was checked) when it is not
    // destroyed.
    using Discard =
        std::function<Done<std::error_code>(host::FileTree::OpenedFolder& folder, const std::string& name)>;

    // Over the given folders, measuring on the pool of `executor`. Without `overrideTargets`, the
    // built-in locations that exist; with them, exactly those. Without `discard`, items are moved to
    // the Trash.
    JunkCleanerService(host::FileTree& files, host::Executor& executor, JunkTarget::Folders folders,
                       std::optional<std::vector<JunkTarget>> overrideTargets = std::nullopt,
                       Discard discard = {});
    JunkCleanerService(const JunkCleanerService&) = delete;
    JunkCleanerService& operator=(const JunkCleanerService&) = delete;

    // The locations this service works on, decided at the first call and then kept.
    std::vector<JunkTarget> targets();

    // Measures the locations at once, as many as the executor's pool runs; `onMeasured` is called
    // from its threads, one call at a time, in the order they finish. Returns when all are measured.
    void measureAll(const std::function<void(const Measurement&)>& onMeasured);

    // Cleans the locations of `targets()` named in `paths` (others are ignored), nested ones taken
    // along by the enclosing one. The freed bytes of a fully cleared location are its known size.
    CleanResult clean(const std::set<std::string>& paths,
                      const std::map<std::string, std::int64_t>& knownSizes);

    // The allocated bytes of the regular files below the path; links are neither counted nor
    // followed, other file systems not entered; 0 when it cannot be walked or the way to it is
    // refused (a link or a mount on it). A folder measured is remembered as checked: a clean of
    // that path works on that very folder or on none.
    std::int64_t directorySize(const std::string& path) const;
    // The Trash's own list of items can be read here, or the Trash is reached through a link or
    // across a mount: such a Trash is skipped with a report by the clean, never handed to the file
    // manager (which would follow the link).
    bool trashIsReadable() const;
    // The Trash's list of items can be read and is empty, or the Trash has none.
    bool trashIsEmpty() const;
    // The path itself is a symbolic link.
    bool isRelocated(const std::string& path) const;
    // Where the Trash of these folders is.
    std::string trashPath() const { return folders_.data + "/Trash"; }

private:
    struct RemovalOutcome {
        std::int64_t freedBytes = 0;
        bool isPartial = false;
        // Why the clean stopped early: the location's path stopped leading to the folder being
        // cleaned (EXDEV: a file system mounted over it or on its way; ELOOP: a link on the way).
        std::error_code leftWhole;
    };

    // Fails when the location cannot be cleaned at all: ELOOP or EXDEV when the way to it is
    // refused, ESTALE when another folder took the place of the one measured.
    Expected<RemovalOutcome, std::error_code> remove(const JunkTarget& target, std::int64_t knownSize);
    // Whether the location is the Trash, to be emptied for good.
    bool destroysFor(const JunkTarget& target) const;

    host::FileTree& files_;
    host::Executor& executor_;
    const JunkTarget::Folders folders_;
    const std::optional<std::vector<JunkTarget>> overrideTargets_;
    Discard discard_;

    // The folders measured, by path: what a clean of the path must find there.
    mutable std::mutex checkedMutex_;
    mutable std::map<std::string, host::FileTree::FolderIdentity> checked_;

    std::mutex targetsMutex_;
    std::optional<std::vector<JunkTarget>> targets_;
    std::mutex cleanMutex_; // one clean at a time
};

} // namespace corvella
