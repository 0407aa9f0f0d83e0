#pragma once

#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/LaunchItem.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvella::SessionItems {

// What a service unit or an autostart entry says of itself, beyond its item.
struct Entry {
    // The item: its label is the file's name, its program the command's first argument, its
    // associated identifier the Flatpak application that `flatpak run` starts.
    LaunchItem item;
    // The unit's Description or the entry's Name.
    std::optional<std::string> name;
    // The entry switches itself off (Hidden=true, or X-GNOME-Autostart-enabled=false).
    bool isHidden = false;
    // The unit says where it is wanted (an [Install] section), so it can be enabled and disabled.
    bool isInstallable = false;
    bool operator==(const Entry&) const = default;
};

// The service unit `file` read from `path`; none without a [Service] section (timers, sockets and
// the like start services of their own), for a template ("name@.service"), or without ExecStart.
std::optional<Entry> unit(const KeyFile& file, const std::string& path, LaunchItem::Scope scope);

// The autostart entry `file` read from `path`; none without a [Desktop Entry] group or for a type
// other than Application. An entry that only hides another has no program.
std::optional<Entry> autostartEntry(const KeyFile& file, const std::string& path, LaunchItem::Scope scope);

// The file's name is a unit name the service manager takes: up to 255 characters of ASCII letters,
// digits, ":", "-", "_", ".", "\" and "@", with a suffix after its last dot.
bool isValidUnitName(std::string_view name);

} // namespace corvella::SessionItems
