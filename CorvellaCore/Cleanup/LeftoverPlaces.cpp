/*
 * Works out which folders may hold an application's files and which of their entries may be
 * offered as leftovers. `Folders` describes the user's base directories; `forApplications` turns
 * it into a list of places, each tied to the Library folder whose rules match its entries, and
 * `forOrphans` narrows that list. `entries` then lists each place through the caller's function,
 * drops what is shared or must be kept, and derives from each file name the name that the rules
 * compare. Paths are compared as text and symbolic links are not resolved, so both sides should be
 * normalised first.
 */
#include "CorvellaCore/Cleanup/LeftoverPlaces.h"

#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/OrphanLeftovers.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

namespace corvella::LeftoverPlaces {
namespace {

// Shared by the desktop and every program, or this program's own; lower-cased.
constexpr std::string_view sharedEntries[] = {
    // Installations, desktop entries and what they bring
    "trash", "flatpak", "applications", "desktop-directories", "icons", "mime", "menus", "fonts", "themes",
    "sounds", "backgrounds", "thumbnails", "fontconfig",
    // Session, login and settings of the desktop
    "systemd", "autostart", "dconf", "environment.d", "user-dirs.dirs", "user-dirs.locale", "mimeapps.list",
    "recently-used.xbel", "gtk-2.0", "gtk-3.0", "gtk-4.0", "gnome-shell", "gnome-session", "xdg-desktop-portal",
    "session", "gvfs", "gvfs-metadata", "pulse", "pipewire", "wireplumber", "xorg", "kdeglobals",
    // Keyrings
    "keyrings", "kwalletd", "kwalletrc", "gnupg", "pki",
    // This program's own
    "com.morvantelsie.corvella", "morvantelsie", "corvella",
};

constexpr std::array<std::string_view, 4> unitKinds{".service", ".socket", ".timer", ".path"};
constexpr std::array<std::string_view, 3> unitLinkFolders{".wants", ".requires", ".upholds"};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Gives an empty text for an empty or relative path, which callers take as "leave out".
// "/home/ann//x/../.config/" becomes "/home/ann/.config"; the normalising keeps a trailing slash,
// so it is removed separately for the comparisons in `within`.
std::string normal(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return {};
    auto text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// `inner` is `outer` or lies below it.
bool within(const std::string& inner, const std::string& outer) {
    // The root already ends in a slash, so the test below, which looks for one right after
    // `outer`, would fail for it.
    if (outer == "/")
        return true;
    // The slash test keeps "/home/ann2" from counting as being inside "/home/ann".
    return inner == outer || (inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/');
}

// The unit an entry of the user's unit folder is named after, without its kind: "x.service" and
// the drop-in folder "x.service.d" both give "x".
std::optional<std::string> unitName(std::string_view entry) {
    // Removing the two characters of ".d" first lets drop-in folders go through the same search
    // for a kind. A bare ".service" has no name left and gives none.
    if (endsWith(entry, ".d"))
        entry.remove_suffix(2);
    for (const auto kind : unitKinds) {
        if (entry.size() > kind.size() && endsWith(entry, kind))
            return std::string(entry.substr(0, entry.size() - kind.size()));
    }
    return std::nullopt;
}

bool isUnitLinkFolder(std::string_view entry) {
    return std::any_of(unitLinkFolders.begin(), unitLinkFolders.end(),
                       [&](std::string_view end) { return entry.size() > end.size() && endsWith(entry, end); });
}

} // namespace

Folders Folders::in(const std::string& home) {
    // The values follow the order in which `Folders` declares its fields; a field added in between
    // would shift them.
    return {home, home + "/.local/share", home + "/.config", home + "/.cache", home + "/.local/state", {}, {},
            {}};
}

Folders withFlatpakExports(Folders folders) {
    // The user's installation comes before the system's. A folder already listed keeps its
    // position and is not added twice.
    for (const auto& exports : {std::filesystem::path(folders.data) / "flatpak/exports/share/applications",
                                std::filesystem::path("/var/lib/flatpak/exports/share/applications")}) {
        if (std::find(folders.desktopEntryFolders.begin(), folders.desktopEntryFolders.end(),
                      exports.string()) == folders.desktopEntryFolders.end())
            folders.desktopEntryFolders.push_back(exports.string());
    }
    return folders;
}

Folders withSystemPrograms(Folders folders) {
    // Replaces the list, so program folders set earlier do not survive this call.
    folders.programFolders = {"/usr/bin",   "/bin",           "/usr/sbin",       "/sbin",
                              "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/local/games"};
    return folders;
}

std::vector<Place> forApplications(const std::string& library, const Folders& folders) {
    std::vector<Place> places;
    // These go in first and without the checks of `add`, so a base directory that turns out to be
    // the same path as one of them is dropped in its favour.
    for (const auto folder : AppLeftovers::folders)
        places.push_back({library + "/" + std::string(folder), std::string(folder), Naming::plain, false});
    const auto home = normal(folders.home);
    // A base directory that is the home folder or holds it would offer the whole home.
    const auto base = [&](const std::string& path) -> std::string {
        const auto normalised = normal(path);
        // Refuses a directory that contains the home folder as well as the home folder itself:
        // with home "/home/ann", both "/home" and "/home/ann" give an empty path, which `add` then
        // ignores.
        if (normalised.empty() || (!home.empty() && within(home, normalised)))
            return {};
        return normalised;
    };
    const auto add = [&](const std::string& path, const char* folder, Naming naming, bool isBase) {
        if (path.empty())
            return;
        // The first place at a path wins, so the order of the calls below decides: if the data and
        // cache directories are the same, its entries are matched as "Application Support", not
        // "Caches".
        if (std::any_of(places.begin(), places.end(), [&](const Place& place) { return place.path == path; }))
            return;
        places.push_back({path, folder, naming, isBase});
    };
    if (!home.empty() && home != "/")
        add(home + "/.var/app", "Containers", Naming::plain, false);
    add(base(folders.data), "Application Support", Naming::plain, true);
    // Settings folders are named after the application as often as after its identifier.
    add(base(folders.config), "Application Support", Naming::plain, true);
    add(base(folders.cache), "Caches", Naming::plain, true);
    add(base(folders.state), "Logs", Naming::plain, true);
    // The two login folders depend on the configuration directory being accepted. They are not
    // marked as base directories, so the names in `sharedEntries` are not filtered inside them.
    if (const auto config = base(folders.config); !config.empty()) {
        add(config + "/autostart", "LaunchAgents", Naming::autostart, false);
        add(config + "/systemd/user", "LaunchAgents", Naming::units, false);
    }
    return places;
}

std::vector<Place> forOrphans(const std::string& library, const Folders& folders) {
    auto places = forApplications(library, folders);
    // Removes places without reordering the rest, so the order of `forApplications` carries over.
    std::erase_if(places, [](const Place& place) {
        return std::find(OrphanLeftovers::folders.begin(), OrphanLeftovers::folders.end(), place.folder) ==
               OrphanLeftovers::folders.end();
    });
    return places;
}

bool isShared(std::string_view entry) {
    // Only `entry` is lowered, so the names in `sharedEntries` must be written in lower case to
    // match.
    const auto name = CleanupText::lowerCased(entry);
    return std::find(std::begin(sharedEntries), std::end(sharedEntries), name) != std::end(sharedEntries);
}

std::vector<Entry> entries(const std::vector<Place>& places, const std::vector<std::string>& keep,
                           const std::function<std::vector<std::string>(const std::string& folder)>& list) {
    std::vector<std::string> kept;
    for (const auto& path : keep) {
        // A relative or empty path in `keep` cannot be compared with the places and is ignored.
        if (auto normalised = normal(path); !normalised.empty())
            kept.push_back(std::move(normalised));
    }
    // An entry that is or holds a place or a trash would take it along.
    const auto holdsSomethingKept = [&](const std::string& path) {
        // Asks whether something kept lies in the entry, the reverse of `insideKept`. The entry
        // "/home/ann/.config/systemd" is refused because the place
        // "/home/ann/.config/systemd/user" lies below it.
        const auto holds = [&](const std::string& other) { return within(other, path); };
        return std::any_of(kept.begin(), kept.end(), holds) ||
               std::any_of(places.begin(), places.end(), [&](const Place& place) { return holds(place.path); });
    };
    const auto insideKept = [&](const std::string& path) {
        return std::any_of(kept.begin(), kept.end(), [&](const std::string& trash) { return within(path, trash); });
    };

    std::vector<Entry> result;
    const auto offer = [&](const Place& place, const std::string& path, std::string name) {
        if (!holdsSomethingKept(path))
            result.push_back({path, place.folder, std::move(name), place.naming});
    };
    for (const auto& place : places) {
        // Such a place is skipped before it is listed. A kept folder that is itself an entry of a
        // place is turned away later, in `offer`.
        if (insideKept(place.path))
            continue;
        for (const auto& entry : list(place.path)) {
            if (entry.empty() || entry == "." || entry == "..")
                continue;
            // The names are reserved in base directories alone; an "icons" folder in another place
            // can still be offered.
            if (place.isBaseDirectory && isShared(entry))
                continue;
            const auto path = place.path + "/" + entry;
            switch (place.naming) {
            case Naming::plain:
                offer(place, path, entry);
                break;
            case Naming::autostart:
                // ".desktop" has 8 characters: "org.example.App.desktop" is offered under the name
                // "org.example.App", and a file called just ".desktop" is passed over.
                if (entry.size() > 8 && endsWith(entry, ".desktop"))
                    offer(place, path, entry.substr(0, entry.size() - 8));
                break;
            case Naming::units:
                // The link folder itself is not offered, since it can hold links of several
                // programs. From "default.target.wants" holding "foo.service", only that link is
                // offered, under the name "foo".
                if (isUnitLinkFolder(entry)) {
                    // The links that enable a unit are named after it, one folder down.
                    for (const auto& link : list(path)) {
                        // `unitName` also accepts drop-in folders, which are not links that enable
                        // a unit, so names ending in ".d" are left out here.
                        if (const auto unit = unitName(link); unit && !endsWith(link, ".d"))
                            offer(place, path + "/" + link, *unit);
                    }
                } else if (const auto unit = unitName(entry)) {
                    // A unit and its drop-ins share a name: "foo.service" and "foo.service.d" are
                    // two entries, both called "foo", each with its own path.
                    offer(place, path, *unit);
                }
                break;
            }
        }
    }
    return result;
}

} // namespace corvella::LeftoverPlaces
