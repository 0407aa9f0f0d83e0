/*
 * Forwards shortcut calls to an object that a separately loaded module hands out. Each public call
 * asks target() for it, and the first such call in a GNOME session does the loading. A null target
 * means there are no shortcuts to work with, and each method turns that into its own answer.
 */
#include "Host/Linux/DBus/LinuxDesktopShortcutsLoader.h"

#include "Host/Linux/DBus/DesktopSettingsModule.h"
#include "Host/Linux/DBus/LinuxSymbolicHotKeysLoader.h"
#include "Host/Linux/GnomeDesktop.h"

#include <cstdio>
#include <cstdlib>

namespace corvella::host {

LinuxDesktopShortcutsLoader::LinuxDesktopShortcutsLoader(std::vector<std::filesystem::path> candidates,
                                                         std::string currentDesktop)
    : candidates_(std::move(candidates)), gnome_(desktopNamesGnome(currentDesktop.c_str())) {}

LinuxDesktopShortcutsLoader::LinuxDesktopShortcutsLoader()
    : LinuxDesktopShortcutsLoader(LinuxSymbolicHotKeysLoader::defaultCandidates(), [] {
          // getenv gives null for an unset variable, and a std::string must not be built from
          // null.
          const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
          return std::string(desktop ? desktop : "");
      }()) {}

DesktopShortcuts* LinuxDesktopShortcutsLoader::target() {
    if (!gnome_)
        return nullptr;
    // Threads that arrive during the first load wait for it. A failed load also uses up the flag,
    // so it is not tried again and target_ stays null.
    std::call_once(once_, [this] {
        std::string reasons;
        if (void* entry = LinuxSymbolicHotKeysLoader::findEntry(candidates_, DesktopSettingsModule::shortcutsEntryName,
                                                                reasons)) {
            target_ = reinterpret_cast<DesktopSettingsModule::ShortcutsEntry>(entry)();
            return;
        }
        std::fprintf(stderr, "corvella: the desktop's keyboard shortcuts cannot be written: %s\n",
                     reasons.empty() ? "the desktop settings module was not found" : reasons.c_str());
    });
    return target_;
}

bool LinuxDesktopShortcutsLoader::isAvailable() {
    DesktopShortcuts* shortcuts = target();
    return shortcuts && shortcuts->isAvailable();
}

DesktopShortcuts::Outcome LinuxDesktopShortcutsLoader::store(const Entry& entry) {
    DesktopShortcuts* shortcuts = target();
    return shortcuts ? shortcuts->store(entry) : Outcome::failed;
}

bool LinuxDesktopShortcutsLoader::remove(const std::string& name) {
    DesktopShortcuts* shortcuts = target();
    // Without a target there is nothing to remove, which counts as success; store fails instead.
    return !shortcuts || shortcuts->remove(name);
}

bool LinuxDesktopShortcutsLoader::removeAll(std::optional<std::int64_t> owner) {
    DesktopShortcuts* shortcuts = target();
    return !shortcuts || shortcuts->removeAll(owner);
}

} // namespace corvella::host
