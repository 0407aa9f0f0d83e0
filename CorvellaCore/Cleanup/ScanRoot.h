#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// One folder the large-file search may be started on.
struct ScanRoot {
    std::string title; // the English title, also the key of its translation
    std::string path;

    // The user's folders the offered roots come from.
    struct UserFolders {
        std::string home;
        std::string downloads;
        std::string desktop;
        std::string documents;
        std::string videos;
        bool operator==(const UserFolders&) const = default;
    };

    // The user folders of a home folder that names none of its own ("<home>/Downloads", ...,
    // "<home>/Videos").
    static UserFolders foldersOf(const std::string& homeDirectory);
    // The seven offered roots, always all seven and in this order, whether or not they exist:
    // Home, Downloads, Desktop, Documents, Movies (the videos folder), Library ("<home>/Library")
    // and Applications ("/Applications").
    static std::vector<ScanRoot> presets(const UserFolders& folders);
    static std::vector<ScanRoot> presets(const std::string& homeDirectory);

    // The system locations never searched, pseudo file systems included.
    static const std::array<std::string_view, 13> excludedPrefixes;
    // The path starts, as plain case-sensitive text, with one of `excludedPrefixes` ("/devices"
    // too).
    static bool isExcluded(std::string_view path);

    const std::string& id() const { return path; }
    bool operator==(const ScanRoot&) const = default;
};

} // namespace corvella
