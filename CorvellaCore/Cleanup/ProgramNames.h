#pragma once

#include "CorvellaCore/Cleanup/KeyFile.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::ProgramNames {

// The names an installed program answers to, each lower-cased: the names under which it may keep
// files of its own in the user's folders. Where another program answers to a name an application
// claims, the name proves nothing of the application.

// The name of the program a command runs: the last part of its path ("/usr/bin/evolution" gives
// "evolution"), lower-cased; empty for an empty command.
std::string programName(std::string_view command);
// The name of an icon: a theme's name as it is, a picture's file name without its picture ending
// (".png", ".svg", ".svgz", ".xpm"), lower-cased.
std::string iconName(std::string_view icon);
// The programs a desktop entry's Exec value runs: the first argument's, and where that is `env`
// (which takes settings and options first) or a runner such as `flatpak run`, the program or app
// it starts too. None for a value that cannot be read.
std::vector<std::string> execPrograms(std::string_view exec);
// What the desktop entry `entry`, whose desktop-file id is `id`, answers to: the id, the programs
// of its Exec and TryExec, its StartupWMClass, its Icon, and the Flatpak app it belongs to
// (X-Flatpak). Lower-cased, each once, never empty.
std::vector<std::string> ofDesktopEntry(std::string_view id, const KeyFile& entry);

// The packages of a listing of the package manager, one a line ("evolution", or with its
// architecture, "steam:i386"): their names without the architecture, lower-cased, each once in the
// order listed. A line that names no package (empty, spaced, or with a character no package name
// has) is passed over.
std::vector<std::string> packagesOfListing(std::string_view listing);

// Which programs answer to which names. Each program is known by an owner key of the caller's
// choosing (a desktop entry's path, a package); a program may be its own application, and is then
// left out when that application asks.
class Index {
public:
    void add(const std::string& owner, const std::vector<std::string>& names);
    // A program not among `own` answers to `name` (compared without regard to case).
    bool answeredByAnother(std::string_view name, const std::set<std::string>& own = {}) const;
    bool empty() const { return owners_.empty(); }

private:
    std::map<std::string, std::set<std::string>> owners_; // lower-cased name to owners
};

} // namespace corvella::ProgramNames
