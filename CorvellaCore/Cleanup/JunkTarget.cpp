/*
 * Builds the list of cleanable locations from a fixed table and the user's folders, and narrows
 * such lists down for cleaning. defaults joins a base folder and a relative path for each table
 * row and fills the shown path into its detail line. detailText goes the other way: it finds the
 * row by name and repeats the filling to see whether the detail is still the built-in one. Both
 * depend on displayPath giving the same text, so they need the same home folder. The functions
 * work on text and hold no state.
 */
#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <array>
#include <string_view>

namespace corvella {

namespace {

// Names which member of JunkTarget::Folders a row's path starts from; baseFolder does the mapping.
enum class Base { home, cache, data };

struct BuiltIn {
    std::string_view name;
    // The line under the title, in English; "%1" stands for the location's path as shown to the
    // user. The English wording is also the key of its translation.
    std::string_view detail;
    Base base;
    // Has no leading slash, since defaults adds one; empty means the base folder itself.
    std::string_view relativePath;
    bool deletesPermanently;
};

// detailText looks rows up by name, so names must stay unique. The size must follow the number of
// rows: with too few rows the rest would be filled with empty ones, and defaults would turn those
// into targets for the bare home folder, as home is the first Base value.
constexpr std::array<BuiltIn, 16> builtIns{{
    {"Trash", "Permanently empties %1", Base::data, "Trash", true},
    {"App caches", "%1 \u2014 apps rebuild these on demand", Base::cache, "", false},
    {"Logs", "%1", Base::home, "Library/Logs", false},
    {"Xcode DerivedData", "Build cache, regenerated on the next build", Base::home,
     "Library/Developer/Xcode/DerivedData", false},
    {"Xcode iOS DeviceSupport", "Symbols for every iOS version this computer has connected to", Base::home,
     "Library/Developer/Xcode/iOS DeviceSupport", false},
    {"Xcode Archives", "Past archives \u2014 check before deleting", Base::home,
     "Library/Developer/Xcode/Archives", false},
    {"Simulator caches", "%1", Base::home, "Library/Developer/CoreSimulator/Caches", false},
    {"SwiftPM cache", "Cloned package checkouts, re-fetched on demand", Base::cache, "org.swift.swiftpm",
     false},
    {"NuGet packages", "%1 \u2014 restored by the next build", Base::home, ".nuget/packages", false},
    {"npm cache", "%1", Base::home, ".npm/_cacache", false},
    {"Yarn cache", "%1", Base::cache, "yarn", false},
    {"pnpm store", "%1", Base::data, "pnpm/store", false},
    {"pip cache", "%1", Base::cache, "pip", false},
    {"Gradle cache", "%1", Base::home, ".gradle/caches", false},
    {"CocoaPods cache", "%1", Base::home, "Library/Caches/CocoaPods", false},
    {"Homebrew cache", "Downloaded bottles, re-fetched on demand", Base::cache, "Homebrew", false},
}};

// The result refers into the folders argument, so it must not outlive it.
const std::string& baseFolder(Base base, const JunkTarget::Folders& folders) {
    switch (base) {
    case Base::cache:
        return folders.cache;
    case Base::data:
        return folders.data;
    case Base::home:
        break;
    }
    return folders.home;
}

} // namespace

std::string JunkTarget::displayPath(const std::string& homeDirectory) const {
    // Searching for an empty text would succeed without moving forward, and the loop would not
    // end.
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

std::optional<JunkTarget::DetailText> JunkTarget::detailText(const std::string& homeDirectory) const {
    for (const BuiltIn& b : builtIns) {
        if (b.name != name)
            continue;
        DetailText text{std::string(b.detail), displayPath(homeDirectory)};
        std::string filled = text.format;
        if (const std::size_t slot = filled.find("%1"); slot != std::string::npos)
            filled.replace(slot, 2, text.path);
        // A detail holding a path matches only if homeDirectory shortens it as it did when the
        // target was made. For the home "/home/u" the Trash row gives "Permanently empties
        // ~/.local/share/Trash"; with another home the texts differ and there is no result. Rows
        // without "%1" match whatever the home is.
        if (filled == detail)
            return text;
    }
    return std::nullopt;
}

std::vector<std::string> JunkTarget::builtInDetailFormats() {
    std::vector<std::string> formats;
    for (const BuiltIn& b : builtIns)
        formats.emplace_back(b.detail);
    return formats;
}

JunkTarget::Folders JunkTarget::foldersOf(const std::string& homeDirectory) {
    return Folders{homeDirectory, homeDirectory + "/.cache", homeDirectory + "/.local/share"};
}

std::vector<JunkTarget> JunkTarget::defaults(const Folders& folders) {
    std::vector<JunkTarget> targets;
    targets.reserve(builtIns.size());
    for (const BuiltIn& b : builtIns) {
        // The path starts as the bare base folder and the detail stays empty for now, because
        // filling it needs the finished path.
        JunkTarget target{std::string(b.name), "", baseFolder(b.base, folders), Mode::contents,
                          b.deletesPermanently};
        // "App caches" has no relative path. Adding the slash regardless would end its path in
        // "/", and withoutNested, which appends a slash of its own, would no longer find the
        // caches inside it.
        if (!b.relativePath.empty())
            target.path += "/" + std::string(b.relativePath);
        target.detail = std::string(b.detail);
        if (const std::size_t slot = target.detail.find("%1"); slot != std::string::npos)
            target.detail.replace(slot, 2, target.displayPath(folders.home));
        targets.push_back(std::move(target));
    }
    return targets;
}

std::vector<JunkTarget> JunkTarget::defaults(const std::string& homeDirectory) {
    return defaults(foldersOf(homeDirectory));
}

std::vector<JunkTarget> JunkTarget::withoutNested(const std::vector<JunkTarget>& targets) {
    std::vector<JunkTarget> kept;
    for (const JunkTarget& t : targets) {
        bool nested = false;
        for (const JunkTarget& o : targets) {
            // Skips the target itself and others with the same path.
            if (o.path == t.path)
                continue;
            // The slash keeps siblings apart: "/c/pip-tools" does not lie inside "/c/pip", though
            // its text starts the same way.
            const std::string prefix = o.path + "/";
            // Compared against the full input, not against what was kept so far, so the order of
            // the list does not matter and an inner folder goes even if its own parent is dropped
            // as well.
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
    // Nesting is resolved after the selection on purpose. If "~/.cache/pip" is wanted and
    // "~/.cache" is not, pip stays; dropping nested locations from the available list first would
    // have lost it.
    return withoutNested(chosen);
}

} // namespace corvella
