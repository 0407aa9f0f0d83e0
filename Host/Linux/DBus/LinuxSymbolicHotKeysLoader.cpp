/*
 * Forwards the shortcut calls to an implementation that lives in a shared module, opened at run
 * time on the first call that needs it. Each forwarding method asks target(), which on a GNOME
 * session walks the candidate paths once, calls the module's entry point and keeps the pointer it
 * returns. Without a target the methods answer with fixed fallbacks, so callers need no check of
 * their own.
 */
#include "Host/Linux/DBus/LinuxSymbolicHotKeysLoader.h"

#include "Host/Linux/DBus/DesktopSettingsModule.h"
#include "Host/Linux/GnomeDesktop.h"
#include "Host/Linux/Processes/ProgramCompanions.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#ifndef CORVELLA_MODULES_RELATIVE_DIR
#define CORVELLA_MODULES_RELATIVE_DIR "../lib/corvella"
#endif
#ifndef CORVELLA_MODULES_INSTALL_DIR
#define CORVELLA_MODULES_INSTALL_DIR "/usr/local/lib/corvella"
#endif

namespace corvella::host {

LinuxSymbolicHotKeysLoader::LinuxSymbolicHotKeysLoader(std::vector<std::filesystem::path> candidates,
                                                       std::string currentDesktop)
    : candidates_(std::move(candidates)), gnome_(desktopNamesGnome(currentDesktop.c_str())) {}

LinuxSymbolicHotKeysLoader::LinuxSymbolicHotKeysLoader()
    : LinuxSymbolicHotKeysLoader(defaultCandidates(), [] {
          // getenv gives null for an unset variable, and a std::string must not be built from
          // null; unset therefore becomes empty.
          const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
          return std::string(desktop ? desktop : "");
      }()) {}

std::vector<std::filesystem::path> LinuxSymbolicHotKeysLoader::defaultCandidates() {
    return companionCandidates(DesktopSettingsModule::fileName, CORVELLA_MODULES_RELATIVE_DIR,
                               CORVELLA_MODULES_INSTALL_DIR);
}

SymbolicHotKeys* LinuxSymbolicHotKeysLoader::target() const {
    // Outside GNOME no module is opened and nothing is printed.
    if (!gnome_)
        return nullptr;
    // A failed search counts as done too: the message is printed once, and a module installed
    // later is not picked up by this instance.
    std::call_once(once_, [this] {
        std::string reasons;
        if (void* entry = findEntry(candidates_, DesktopSettingsModule::entryName, reasons)) {
            target_ = reinterpret_cast<DesktopSettingsModule::Entry>(entry)();
            return;
        }
        std::fprintf(stderr, "corvella: the desktop's shortcuts cannot be read: %s\n",
                     reasons.empty() ? "the desktop settings module was not found" : reasons.c_str());
    });
    return target_;
}

void* LinuxSymbolicHotKeysLoader::findEntry(const std::vector<std::filesystem::path>& candidates,
                                            const char* entryName, std::string& reasons) {
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        // With the error_code overload a path that cannot be examined reads as absent instead of
        // throwing. Absent candidates add no reason, so empty reasons mean that none was found.
        if (!std::filesystem::exists(candidate, error))
            continue;
        // RTLD_NOW makes unresolved symbols fail here, where the next candidate can still be
        // tried, and not at a later call.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : candidate.string());
            continue;
        }
        // The module stays open on success, since the returned address points into it.
        if (void* entry = ::dlsym(module, entryName))
            return entry;
        // A module built for another version of the interface has another entry point.
        reasons += std::string(reasons.empty() ? "" : "; ") + candidate.string() + ": no " + entryName;
        ::dlclose(module);
    }
    return nullptr;
}

bool LinuxSymbolicHotKeysLoader::loaded() const {
    // Reads the result without calling target(), so asking never starts the load.
    return target_ != nullptr;
}

bool LinuxSymbolicHotKeysLoader::canSetEnabled() const {
    SymbolicHotKeys* hotKeys = target();
    return hotKeys && hotKeys->canSetEnabled();
}

std::int32_t LinuxSymbolicHotKeysLoader::setEnabled(std::int32_t hotKey, bool enabled) {
    SymbolicHotKeys* hotKeys = target();
    return hotKeys ? hotKeys->setEnabled(hotKey, enabled) : -1;
}

bool LinuxSymbolicHotKeysLoader::canReadEnabled() const {
    SymbolicHotKeys* hotKeys = target();
    return hotKeys && hotKeys->canReadEnabled();
}

bool LinuxSymbolicHotKeysLoader::isEnabled(std::int32_t hotKey) {
    SymbolicHotKeys* hotKeys = target();
    return hotKeys ? hotKeys->isEnabled(hotKey) : true;
}

Subscription LinuxSymbolicHotKeysLoader::observeChanges(std::function<void()> changed) {
    SymbolicHotKeys* hotKeys = target();
    return hotKeys ? hotKeys->observeChanges(std::move(changed)) : Subscription();
}

} // namespace corvella::host
