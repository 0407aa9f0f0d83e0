/*
 * Decides which key combination pastes into a window, from its instance and class names. Two fixed
 * name lists give the quick answer; a slower search through desktop entries can recognise
 * terminals the lists lack. The two ways are separate: pasteKeyFor reads no desktop entries itself
 * and takes the caller's own finding as isTerminal. Names are compared whole and in lower case
 * throughout, and an empty name matches nothing.
 */
#include "Host/Linux/Files/TerminalEmulators.h"

#include "Host/Linux/Files/DesktopEntries.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <sstream>
#include <system_error>

namespace corvella::host::TerminalEmulators {

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Instance or class names, in lower case.
constexpr std::array knownTerminals{
    std::string_view("xterm"),
    std::string_view("uxterm"),
    std::string_view("rxvt"),
    std::string_view("urxvt"),
    std::string_view("rxvt-unicode"),
    std::string_view("aterm"),
    std::string_view("eterm"),
    std::string_view("alacritty"),
    std::string_view("kitty"),
    std::string_view("gnome-terminal"),
    std::string_view("gnome-terminal-server"),
    std::string_view("konsole"),
    std::string_view("xfce4-terminal"),
    std::string_view("tilix"),
    std::string_view("terminator"),
    std::string_view("st"),
    std::string_view("st-256color"),
    std::string_view("lxterminal"),
    std::string_view("mate-terminal"),
    std::string_view("qterminal"),
    std::string_view("terminology"),
    std::string_view("foot"),
    std::string_view("footclient"),
    std::string_view("org.wezfurlong.wezterm"),
    std::string_view("wezterm"),
    std::string_view("sakura"),
    std::string_view("guake"),
    std::string_view("tilda"),
    std::string_view("yakuake"),
    std::string_view("cool-retro-term"),
    std::string_view("kgx"),
    std::string_view("org.gnome.console"),
    std::string_view("x-terminal-emulator"),
};

// These paste the primary selection with Shift+Insert and have no Ctrl+Shift+V.
constexpr std::array primaryPasting{
    std::string_view("xterm"), std::string_view("uxterm"),       std::string_view("rxvt"),
    std::string_view("urxvt"), std::string_view("rxvt-unicode"), std::string_view("aterm"),
    std::string_view("eterm"),
};

// Only `name` is lowered, so the list entries must be written in lower case or they can never
// match.
template <std::size_t N> bool names(const std::array<std::string_view, N>& list, std::string_view name) {
    const std::string key = lower(name);
    return !key.empty() && std::find(list.begin(), list.end(), key) != list.end();
}

// The keys of a desktop entry's own group that matter here.
struct Entry {
    std::string startupWMClass;
    std::string categories;
};

// An entry that cannot be read gives two empty strings, which match no window and list no
// category.
Entry readEntry(const std::filesystem::path& file) {
    const std::optional<KeyFile> entry = DesktopEntries::read(file);
    if (!entry)
        return {};
    return {entry->value(DesktopEntries::entryGroup, "StartupWMClass").value_or(std::string()),
            entry->value(DesktopEntries::entryGroup, "Categories").value_or(std::string())};
}

bool listsTerminal(const std::string& categories) {
    std::istringstream list(categories);
    std::string category;
    // Comparing whole items keeps a longer category that merely contains the word from counting.
    while (std::getline(list, category, ';')) {
        if (category == "TerminalEmulator")
            return true;
    }
    return false;
}

} // namespace

bool isKnownTerminal(std::string_view instance, std::string_view className) {
    return names(knownTerminals, instance) || names(knownTerminals, className);
}

bool desktopEntrySaysTerminal(std::string_view instance, std::string_view className,
                              const std::vector<std::filesystem::path>& applicationFolders) {
    const std::string wantedInstance = lower(instance);
    const std::string wantedClass = lower(className);
    if (wantedInstance.empty() && wantedClass.empty())
        return false;
    const auto matches = [&](const std::string& name) {
        const std::string key = lower(name);
        return !key.empty() && (key == wantedInstance || key == wantedClass);
    };
    for (const std::filesystem::path& folder : applicationFolders) {
        std::error_code error;
        // The error_code forms keep a missing or unreadable folder from throwing: the error ends
        // this loop, and the search goes on with the next folder.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::filesystem::path& file = it->path();
            if (file.extension() != ".desktop")
                continue;
            const std::string id = file.stem().string();
            const std::size_t dot = id.rfind('.');
            // With the id "org.gnome.Console", a window named "org.gnome.console" matches the
            // whole id and one named "console" matches the part after the last dot.
            const bool idMatches = matches(id) || (dot != std::string::npos && matches(id.substr(dot + 1)));
            const Entry entry = readEntry(file);
            // A matching entry without the category does not settle the answer, since a later file
            // or folder may still hold one that has it.
            if ((idMatches || matches(entry.startupWMClass)) && listsTerminal(entry.categories))
                return true;
        }
    }
    return false;
}

PasteKey pasteKeyFor(std::string_view instance, std::string_view className, bool isTerminal) {
    // This test must come first: the names in primaryPasting are in knownTerminals too, so "xterm"
    // would otherwise get Ctrl+Shift+V. It also outranks isTerminal.
    if (names(primaryPasting, instance) || names(primaryPasting, className))
        return PasteKey::shiftInsert;
    if (isTerminal || isKnownTerminal(instance, className))
        return PasteKey::controlShiftV;
    return PasteKey::controlV;
}

} // namespace corvella::host::TerminalEmulators
