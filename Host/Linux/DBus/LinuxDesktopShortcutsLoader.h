#pragma once

#include "Host/Linux/DBus/DesktopShortcuts.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace corvella::host {

// The desktop's custom keyboard shortcuts (GnomeCustomShortcuts) from the desktop settings module,
// loaded on the first call. Outside a GNOME session (XDG_CURRENT_DESKTOP does not name GNOME) there
// are none and nothing is loaded. When the module cannot be loaded there are none either, and why is
// written to the standard error once.
class LinuxDesktopShortcutsLoader final : public DesktopShortcuts {
public:
    // Tries the files in `candidates` in order; `currentDesktop` is XDG_CURRENT_DESKTOP's value.
    LinuxDesktopShortcutsLoader(std::vector<std::filesystem::path> candidates, std::string currentDesktop);
    // The module where LinuxSymbolicHotKeysLoader finds it; the desktop from the environment.
    LinuxDesktopShortcutsLoader();

    bool isAvailable() override;
    Outcome store(const Entry& entry) override;
    bool remove(const std::string& name) override;
    bool removeAll(std::optional<std::int64_t> owner) override;

private:
    DesktopShortcuts* target();

    std::vector<std::filesystem::path> candidates_;
    bool gnome_;
    std::once_flag once_;
    // Never unloaded: the settings and GIO's threads live in the module.
    DesktopShortcuts* target_ = nullptr;
};

} // namespace corvella::host
