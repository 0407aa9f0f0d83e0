#pragma once

#include "Host/SymbolicHotKeys.h"

#include <filesystem>
#include <optional>

typedef struct _GSettings GSettings;

namespace corvella::host {

// The system's application-switching shortcuts. On GNOME these are the `switch-applications` (1)
// and `switch-applications-backward` (2) keys of `org.gnome.desktop.wm.keybindings`, read and
// written through GSettings: off is an empty list of accelerators, on is the desktop's default
// list (a list the user chose is left as it stands while it is on). Elsewhere, or without that
// schema, both functions are missing. Other shortcut numbers are refused.
class LinuxSymbolicHotKeys final : public SymbolicHotKeys {
public:
    static constexpr const char* schema = "org.gnome.desktop.wm.keybindings";

    // The desktop's own settings store, when the session is a GNOME one (XDG_CURRENT_DESKTOP names
    // GNOME) and the schema is installed.
    LinuxSymbolicHotKeys();
    // The settings stored in the key file at `keyFile` (which need not exist yet), wherever the
    // schema is installed; a second instance over the same file sees the changes of the first.
    explicit LinuxSymbolicHotKeys(const std::filesystem::path& keyFile);
    ~LinuxSymbolicHotKeys() override;
    LinuxSymbolicHotKeys(const LinuxSymbolicHotKeys&) = delete;
    LinuxSymbolicHotKeys& operator=(const LinuxSymbolicHotKeys&) = delete;

    bool canSetEnabled() const override { return settings_ != nullptr; }
    std::int32_t setEnabled(std::int32_t hotKey, bool enabled) override;
    bool canReadEnabled() const override { return settings_ != nullptr; }
    bool isEnabled(std::int32_t hotKey) override;

    // Whether `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated list) names GNOME.
    static bool namesGnome(const char* currentDesktop);
    // Whether the schema with both keys is installed.
    static bool hasSchema();

private:
    GSettings* settings_ = nullptr;
};

} // namespace corvella::host
