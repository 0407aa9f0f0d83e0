#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::host {

// The desktop's own list of keyboard shortcuts that run commands, where the desktop keeps one (GNOME:
// its custom shortcuts). The desktop listens for the keys itself, in every application and under
// Wayland too, and runs the command of the one pressed. Only the program's own entries are written
// or removed; every other entry of the list stays as it is.
class DesktopShortcuts {
public:
    // One entry of ours: `name` tells it from our others (letters and digits), `title` is what the
    // desktop's settings show, `accelerator` the keys in GTK's form ("<Shift><Super>v").
    struct Entry {
        std::string name;
        std::string title;
        std::string accelerator;
        std::string command;
        bool operator==(const Entry&) const = default;
    };

    enum class Outcome {
        stored,
        taken,  // another shortcut of the desktop holds the keys; nothing was written
        failed, // the desktop's settings could not be written
    };

    virtual ~DesktopShortcuts() = default;

    // Whether the desktop keeps such a list here.
    virtual bool isAvailable() = 0;
    // Writes the entry, in place of ours of that name. What is written is noted, with this
    // process's id, before the list changes, so it can be taken out after a crash.
    virtual Outcome store(const Entry& entry) = 0;
    // Takes our entry `name` out; true when none is left.
    virtual bool remove(const std::string& name) = 0;
    // Takes out every entry of ours, as noted by the process `owner` (absent: whoever wrote them);
    // entries another process noted since stay. True when none of those is left.
    virtual bool removeAll(std::optional<std::int64_t> owner) = 0;
};

} // namespace corvella::host
