/*
 * Collects the lower-cased names a program answers to and finds out whether another program
 * answers to them too. ofDesktopEntry gathers names from a desktop entry, using execPrograms for
 * its Exec value, and packagesOfListing takes them from a package listing. An Index maps each name
 * to the set of its owners; answeredByAnother knows only what add has been given before it is
 * called.
 */
#include "CorvellaCore/Cleanup/ProgramNames.h"

#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/LaunchCommand.h"

#include <algorithm>

namespace corvella::ProgramNames {

namespace {

// Keeps the order of first appearance and drops empty names, so callers can pass a result on
// without checking it.
void addOnce(std::vector<std::string>& names, std::string name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

std::string_view lastPart(std::string_view path) {
    // Trailing slashes go first, so "/opt/editor/" gives "editor"; a path of slashes alone gives
    // an empty name.
    while (path.ends_with('/'))
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string programName(std::string_view command) {
    return CleanupText::lowerCased(lastPart(command));
}

std::string iconName(std::string_view icon) {
    auto name = CleanupText::lowerCased(lastPart(icon));
    for (const std::string_view ending : {".png", ".svg", ".svgz", ".xpm"}) {
        // Only these endings are cut, and only one of them, so a theme name with dots such as
        // "org.example.Editor" stays whole. A name that is nothing but an ending is kept.
        if (name.size() > ending.size() && name.ends_with(ending)) {
            name.resize(name.size() - ending.size());
            break;
        }
    }
    return name;
}

std::vector<std::string> execPrograms(std::string_view exec) {
    std::vector<std::string> programs;
    const auto arguments = LaunchCommand::desktopExecArguments(exec);
    if (!arguments || arguments->empty())
        return programs;
    addOnce(programs, programName(arguments->front()));
    // addOnce drops an empty program name, so the list can still be empty here and front() below
    // would have nothing to return.
    if (programs.empty())
        return programs;
    if (programs.front() == "env") {
        // env takes settings ("NAME=value") and options before the program it runs; two of its
        // options take the next argument.
        for (std::size_t i = 1; i < arguments->size(); ++i) {
            const auto& argument = (*arguments)[i];
            if (argument == "-u" || argument == "--unset" || argument == "-C" || argument == "--chdir") {
                // Together with the loop's own step this passes over the option's value, which
                // would otherwise be taken for the program.
                ++i;
                continue;
            }
            // For "env -u LANG MODE=x /usr/bin/foo --new" the list becomes "env", "foo": the
            // option, its value and the setting are skipped, and the search ends at the first
            // argument left.
            if (argument.starts_with("-") || argument.find('=') != std::string::npos)
                continue;
            addOnce(programs, programName(argument));
            break;
        }
    }
    if (const auto app = LaunchCommand::flatpakApplication(*arguments))
        addOnce(programs, CleanupText::lowerCased(*app));
    return programs;
}

std::vector<std::string> ofDesktopEntry(std::string_view id, const KeyFile& entry) {
    constexpr std::string_view group = "Desktop Entry";
    std::vector<std::string> names;
    addOnce(names, CleanupText::lowerCased(id));
    // A missing Exec is read as an empty value. The sources often repeat one another, so each name
    // goes through addOnce.
    for (auto& program : execPrograms(entry.value(group, "Exec").value_or("")))
        addOnce(names, std::move(program));
    if (const auto tryExec = entry.value(group, "TryExec"))
        addOnce(names, programName(*tryExec));
    if (const auto windowClass = entry.value(group, "StartupWMClass"))
        addOnce(names, CleanupText::lowerCased(*windowClass));
    if (const auto icon = entry.value(group, "Icon"))
        addOnce(names, iconName(*icon));
    if (const auto flatpak = entry.value(group, "X-Flatpak"))
        addOnce(names, CleanupText::lowerCased(*flatpak));
    return names;
}

std::vector<std::string> packagesOfListing(std::string_view listing) {
    // Debian's package names: letters, digits, "+", "-" and ".", starting with a letter or digit.
    const auto isAlphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const auto isNameCharacter = [&](char c) { return isAlphanumeric(c) || c == '+' || c == '-' || c == '.'; };
    std::vector<std::string> packages;
    std::set<std::string> seen;
    while (!listing.empty()) {
        const auto end = listing.find('\n');
        auto line = listing.substr(0, end);
        // The line is taken off the listing before it is checked, so passing over a bad line still
        // moves the loop forward.
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        // A package of an architecture other than the system's may be listed with it.
        if (const auto colon = line.find(':'); colon != std::string_view::npos)
            line = line.substr(0, colon);
        if (line.empty() || !isAlphanumeric(line.front()) || !std::all_of(line.begin(), line.end(), isNameCharacter))
            continue;
        auto name = CleanupText::lowerCased(line);
        // The set finds duplicates while the vector keeps the listed order; "steam" and
        // "steam:i386" give one "steam".
        if (seen.insert(name).second)
            packages.push_back(std::move(name));
    }
    return packages;
}

void Index::add(const std::string& owner, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        // The key is lower-cased here just as in answeredByAnother; the two must stay alike or
        // lookups would miss.
        if (!name.empty())
            owners_[CleanupText::lowerCased(name)].insert(owner);
    }
}

bool Index::answeredByAnother(std::string_view name, const std::set<std::string>& own) const {
    const auto found = owners_.find(CleanupText::lowerCased(name));
    if (found == owners_.end())
        return false;
    // One owner outside "own" is enough: with owners a and b, an "own" of a alone gives true, and
    // an "own" of both gives false.
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const std::string& owner) { return !own.contains(owner); });
}

} // namespace corvella::ProgramNames
