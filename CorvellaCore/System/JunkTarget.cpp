/*
 * Builds the built-in cleaning locations and narrows a list of locations to those a schedule may
 * clean. defaults turns the table's relative paths into full ones, and scheduledCleaningTargets
 * filters by path and eligibility before withoutNested drops what another chosen location already
 * covers. Paths are compared as plain text, so links, ".." and doubled slashes are not resolved
 * and spellings must match exactly.
 */
#include "CorvellaCore/System/JunkTarget.h"

#include <array>
#include <string_view>

namespace corvella {

namespace {

// The views refer to string literals, which live as long as the program; defaults copies them into
// strings of its own.
struct BuiltIn {
    std::string_view name;
    std::string_view detail;
    std::string_view relativePath;
    bool deletesPermanently;
};

// The array size must match the number of rows: a larger one compiles but leaves blank entries,
// and defaults would turn a blank relative path into the home folder itself. Some rows lie inside
// others, such as the pip and Yarn caches inside "Library/Caches", which withoutNested sorts out.
constexpr std::array<BuiltIn, 16> builtIns{{
    {"Trash", "Permanently empties ~/.Trash", ".Trash", true},
    {"App caches", "~/Library/Caches \u2014 apps rebuild these on demand", "Library/Caches", false},
    {"Logs", "~/Library/Logs", "Library/Logs", false},
    {"Xcode DerivedData", "Build cache, regenerated on the next build", "Library/Developer/Xcode/DerivedData",
     false},
    {"Xcode iOS DeviceSupport", "Symbols for every iOS version this computer has connected to",
     "Library/Developer/Xcode/iOS DeviceSupport", false},
    {"Xcode Archives", "Past archives \u2014 check before deleting", "Library/Developer/Xcode/Archives",
     false},
    {"Simulator caches", "~/Library/Developer/CoreSimulator/Caches", "Library/Developer/CoreSimulator/Caches",
     false},
    {"SwiftPM cache", "Cloned package checkouts, re-fetched on demand", "Library/Caches/org.swift.swiftpm",
     false},
    {"NuGet packages", "~/.nuget/packages \u2014 restored by the next build", ".nuget/packages", false},
    {"npm cache", "~/.npm/_cacache", ".npm/_cacache", false},
    {"Yarn cache", "~/Library/Caches/Yarn", "Library/Caches/Yarn", false},
    {"pnpm store", "~/Library/pnpm/store", "Library/pnpm/store", false},
    {"pip cache", "~/Library/Caches/pip", "Library/Caches/pip", false},
    {"Gradle cache", "~/.gradle/caches", ".gradle/caches", false},
    {"CocoaPods cache", "~/Library/Caches/CocoaPods", "Library/Caches/CocoaPods", false},
    {"Homebrew cache", "Downloaded bottles, re-fetched on demand", "Library/Caches/Homebrew", false},
}};

} // namespace

std::string JunkTarget::displayPath(const std::string& homeDirectory) const {
    // This return is also needed for the loop to end: an empty search text is found at every
    // position and `start` would never advance.
    if (homeDirectory.empty())
        return path;
    std::string result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = path.find(homeDirectory, start);
        if (found == std::string::npos)
            break;
        result.append(path, start, found - start);
        result += "~";
        start = found + homeDirectory.size();
    }
    result.append(path, start, std::string::npos);
    return result;
}

std::vector<JunkTarget> JunkTarget::defaults(const std::string& homeDirectory) {
    std::vector<JunkTarget> targets;
    targets.reserve(builtIns.size());
    for (const BuiltIn& b : builtIns) {
        targets.push_back(JunkTarget{std::string(b.name), std::string(b.detail),
                                     homeDirectory + "/" + std::string(b.relativePath), Mode::contents,
                                     b.deletesPermanently});
    }
    return targets;
}

std::vector<JunkTarget> JunkTarget::withoutNested(const std::vector<JunkTarget>& targets) {
    std::vector<JunkTarget> kept;
    for (const JunkTarget& t : targets) {
        bool nested = false;
        for (const JunkTarget& o : targets) {
            if (o.path == t.path)
                continue;
            // The added slash keeps siblings apart: "/x/Caches2" does not lie inside "/x/Caches",
            // but "/x/Caches/pip" does.
            const std::string prefix = o.path + "/";
            // The comparison runs over the whole input and not just over `kept`, so the order of
            // the list does not change which locations are dropped.
            if (t.path.starts_with(prefix)) {
                nested = true;
                break;
            }
        }
        if (!nested)
            kept.push_back(t);
    }
    return kept;
}

std::vector<JunkTarget> JunkTarget::scheduledCleaningTargets(const std::set<std::string>& wantedPaths,
                                                             const std::vector<JunkTarget>& available) {
    std::vector<JunkTarget> chosen;
    for (const JunkTarget& t : available) {
        if (wantedPaths.contains(t.path) && t.isEligibleForScheduledCleaning())
            chosen.push_back(t);
    }
    // Nesting is judged only among the chosen: the pip cache wanted on its own stays, but wanted
    // together with the app caches it is dropped, as its parent already covers it.
    return withoutNested(chosen);
}

} // namespace corvella
