#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::LeftoverPlaces {

// The user's folders where applications keep their data outside the Library: the XDG base
// directories and the folders below them that start programs at login.
struct Folders {
    std::string home;
    std::string data;   // $XDG_DATA_HOME
    std::string config; // $XDG_CONFIG_HOME
    std::string cache;  // $XDG_CACHE_HOME
    std::string state;  // $XDG_STATE_HOME
    // Where the desktop entries of installed programs lie (the XDG application folders and the
    // Flatpak installations' exports). A program with an entry there is installed, whoever
    // installed it.
    std::vector<std::string> desktopEntryFolders;
    // Where the system keeps the units it gives every user and the entries it starts at login for
    // everyone: a unit or entry of the user's with the same name is the system's, changed or
    // switched by the user, never an application's.
    std::vector<std::string> systemUnitFolders = {};
    std::vector<std::string> systemAutostartFolders = {};
    // The folders of the system's programs, beside the desktop entries: a program there answers to
    // its name. (The packages the system installed are asked of the package manager.)
    std::vector<std::string> programFolders = {};

    // The base directories' defaults in `home`; no desktop entry folders, no system folders and no
    // system programs.
    static Folders in(const std::string& home);
    bool operator==(const Folders&) const = default;
};

// `folders` with the folders of the desktop entries that Flatpak exports (the user's installation's
// in the data folder, then the system's in /var/lib/flatpak) added to the desktop entry folders
// where they are not there yet: the session's data directories may leave them out, and a program
// installed there is installed all the same.
Folders withFlatpakExports(Folders folders);
// `folders` with the program folders of this system's path (/usr/bin, /bin, /usr/sbin, /sbin,
// /usr/games and those below /usr/local).
Folders withSystemPrograms(Folders folders);

// How the entries of a place are named after an application.
enum class Naming {
    plain,     // the entry's own name
    autostart, // "<name>.desktop"
    units,     // "<name>.service" and the other unit kinds, a unit's "<unit>.d" drop-ins, and the
               // links of "<unit>.wants", ".requires" and ".upholds" folders
};

// One folder whose entries may be an application's: where it is, and the Library folder whose
// rules (AppLeftovers, OrphanLeftovers) match its entries.
struct Place {
    std::string path;
    std::string folder;
    Naming naming = Naming::plain;
    // A base directory, where every program of the desktop keeps things too (see `isShared`).
    bool isBaseDirectory = false;
    bool operator==(const Place&) const = default;
};

// The places searched for an application's leftovers: the Library's folders in their order, then
// a Flatpak's private homes (as Containers), $XDG_DATA_HOME and $XDG_CONFIG_HOME (as Application
// Support), $XDG_CACHE_HOME (as Caches), $XDG_STATE_HOME (as Logs), and the autostart entries and
// user units (as LaunchAgents). A base directory that is missing, relative, the home folder or
// the root is left out, and so is a second place at the same path.
std::vector<Place> forApplications(const std::string& library, const Folders& folders);
// The places searched for files of applications that are gone: those of `forApplications` whose
// Library folder is one of OrphanLeftovers::folders.
std::vector<Place> forOrphans(const std::string& library, const Folders& folders);

// One entry of a place, with the name the rules read.
struct Entry {
    std::string path;
    std::string folder;
    std::string name;
    Naming naming = Naming::plain;
    bool operator==(const Entry&) const = default;
};

// The entries of the places that may be an application's, in place order and listing order.
// Never offered: what the desktop and every program share in a base directory (`isShared`), an
// entry that is or holds one of the places or of `keep` (a trash), and anything inside one of
// `keep`. `list` gives the names in a folder.
std::vector<Entry> entries(const std::vector<Place>& places, const std::vector<std::string>& keep,
                           const std::function<std::vector<std::string>(const std::string& folder)>& list);

// An entry of a base directory that no application may claim, compared without regard to case:
// the Trash, Flatpak's installation, desktop entries, icons, fonts, themes, MIME types, the
// keyring, the settings database, the autostart and systemd folders, the desktop's own folders
// and this program's.
bool isShared(std::string_view entry);

} // namespace corvella::LeftoverPlaces
