#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

// One cleanable location: a folder whose contents can be thrown away. Its identity is `path`;
// every list, size table and selection of locations is keyed by it. Nothing here touches the
// file system.
struct JunkTarget {
    enum class Mode {
        contents, // the folder stays; each of its direct children is removed
        item,     // the path itself is removed
    };

    std::string name;   // short title shown for the location
    std::string detail; // one line under the title
    std::string path;   // absolute path; the identity
    Mode mode = Mode::contents;
    bool deletesPermanently = false; // cleaning destroys instead of moving to the Trash

    const std::string& id() const { return path; }

    // `path` with every occurrence of `homeDirectory` replaced by "~"; unchanged when the home
    // folder is empty. A plain text replacement over the whole path.
    std::string displayPath(const std::string& homeDirectory) const;
    // The line under the title as its English wording, with "%1" standing for `path`: the
    // location's folder as shown to the user (`displayPath`). The wording is the key of its
    // translation. Absent when the detail is not one of the built-in ones (it is then shown as it is).
    struct DetailText {
        std::string format;
        std::string path;
        bool operator==(const DetailText&) const = default;
    };
    std::optional<DetailText> detailText(const std::string& homeDirectory) const;
    // The English wording of every built-in detail, in the order of the built-in locations.
    static std::vector<std::string> builtInDetailFormats();
    // A schedule may clean the location only when cleaning moves it to the Trash.
    bool isEligibleForScheduledCleaning() const { return !deletesPermanently; }

    // The user's folders the built-in locations lie in.
    struct Folders {
        std::string home;  // the home folder
        std::string cache; // the caches folder ($XDG_CACHE_HOME)
        std::string data;  // the data folder ($XDG_DATA_HOME), which holds the Trash
        bool operator==(const Folders&) const = default;
    };

    // The folders of a home folder that sets no XDG variable: "<home>/.cache" and
    // "<home>/.local/share".
    static Folders foldersOf(const std::string& homeDirectory);
    // The sixteen built-in locations, in their fixed order, whether or not they exist. Each path is
    // its base folder, "/", and the relative path, joined as plain text. The caches of the
    // applications that keep them in the caches folder lie inside "App caches"; the Trash is the
    // freedesktop Trash of the data folder. The locations this system has no place for (the logs,
    // the build tools of the other platform) keep their paths under the home folder, where they do
    // not exist.
    static std::vector<JunkTarget> defaults(const Folders& folders);
    // `defaults` over `foldersOf(homeDirectory)`.
    static std::vector<JunkTarget> defaults(const std::string& homeDirectory);
    // The locations that do not lie inside another location of the list (its path followed by
    // "/"), in input order. Exact text comparison; locations with equal paths are all kept.
    static std::vector<JunkTarget> withoutNested(const std::vector<JunkTarget>& targets);
    // The available locations a scheduled cleanup runs on: those whose path is wanted and that do
    // not delete permanently, in the order of `available`, nested ones dropped.
    static std::vector<JunkTarget> scheduledCleaningTargets(const std::set<std::string>& wantedPaths,
                                                            const std::vector<JunkTarget>& available);

    bool operator==(const JunkTarget&) const = default;
};

} // namespace corvella
