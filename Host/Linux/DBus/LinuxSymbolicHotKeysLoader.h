#pragma once

#include "Host/SymbolicHotKeys.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace corvella::host {

// The system's application-switching shortcuts (LinuxSymbolicHotKeys) from the desktop settings
// module, loaded on the first call. Outside a GNOME session (XDG_CURRENT_DESKTOP does not name
// GNOME) both functions are missing and nothing is loaded. When the module cannot be loaded the
// functions are missing too, and why is written to the standard error once.
class LinuxSymbolicHotKeysLoader final : public SymbolicHotKeys {
public:
    // Tries the files in `candidates` in order; `currentDesktop` is XDG_CURRENT_DESKTOP's value.
    LinuxSymbolicHotKeysLoader(std::vector<std::filesystem::path> candidates, std::string currentDesktop);
    // Beside the program, in the installed module folder relative to it, or at the install prefix;
    // the desktop from the environment.
    LinuxSymbolicHotKeysLoader();

    bool canSetEnabled() const override;
    std::int32_t setEnabled(std::int32_t hotKey, bool enabled) override;
    bool canReadEnabled() const override;
    bool isEnabled(std::int32_t hotKey) override;
    Subscription observeChanges(std::function<void()> changed) override;

    // Whether the module has been loaded (false before the first call, and when it failed).
    bool loaded() const;

    static std::vector<std::filesystem::path> defaultCandidates();
    // Loads the first of `candidates` that has the entry point `entryName` and returns that entry
    // point; null when none has, with why in `reasons`. The module is never unloaded: what its
    // entry points make, and GIO's threads, live in it.
    static void* findEntry(const std::vector<std::filesystem::path>& candidates, const char* entryName,
                           std::string& reasons);

private:
    SymbolicHotKeys* target() const;

    std::vector<std::filesystem::path> candidates_;
    bool gnome_;
    mutable std::once_flag once_;
    // Never unloaded: the settings object and GIO's threads live in the module.
    mutable SymbolicHotKeys* target_ = nullptr;
};

} // namespace corvella::host
