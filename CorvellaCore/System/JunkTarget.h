#pragma once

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
    // A schedule may clean the location only when cleaning moves it to the Trash.
    bool isEligibleForScheduledCleaning() const { return !deletesPermanently; }

    // The sixteen built-in locations under `homeDirectory`, in their fixed order, whether or not
    // they exist. Each path is the home folder, "/", and the relative path, joined as plain text.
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
