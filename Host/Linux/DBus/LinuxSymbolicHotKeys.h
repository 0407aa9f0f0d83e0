#pragma once

#include "Host/ObserverList.h"
#include "Host/SymbolicHotKeys.h"

#include <filesystem>
#include <optional>
#include <string_view>

typedef struct _GSettings GSettings;

namespace corvella::host {

// The desktop's app-switcher shortcuts the window switcher takes over: Alt+Tab (1) and
// Shift+Alt+Tab (2). On GNOME they sit in the `switch-applications` and
// `switch-applications-backward` lists of `org.gnome.desktop.wm.keybindings`, read and written
// through GSettings, beside other accelerators (Super+Tab by default) that stay as they are. A
// shortcut is on while its list holds it (in any spelling: "<Alt>Tab", "<Mod1>tab"...). Turning it
// off takes exactly those accelerators out of the list and notes each, with its place, in a record
// file; turning it on puts back what the record holds, in its place, and clears the record, also
// from another process (the watchdog) or a later run. With nothing recorded turning on changes
// nothing: a list the user chose without Alt+Tab stays so. A list that comes back equal to the
// desktop's default follows the default again. Elsewhere, or without that schema, both functions
// are missing. Other shortcut numbers are refused. A change of either list, by this process or
// another, is told by the settings store on the thread that made the instance (through its GLib
// main context, which Qt's event loop runs on the main thread).
class LinuxSymbolicHotKeys final : public SymbolicHotKeys {
public:
    static constexpr const char* schema = "org.gnome.desktop.wm.keybindings";

    // The desktop's own settings store, when the session is a GNOME one (XDG_CURRENT_DESKTOP names
    // GNOME) and the schema is installed; the record in the user's state folder
    // (`$XDG_STATE_HOME/corvella/taken-app-switcher-keys`), which outlives the session as the
    // settings do.
    LinuxSymbolicHotKeys();
    // The settings stored in the key file at `keyFile` (which need not exist yet), wherever the
    // schema is installed, and the record at `record`; a second instance over the same files sees
    // the changes of the first.
    LinuxSymbolicHotKeys(const std::filesystem::path& keyFile, std::filesystem::path record);
    ~LinuxSymbolicHotKeys() override;
    LinuxSymbolicHotKeys(const LinuxSymbolicHotKeys&) = delete;
    LinuxSymbolicHotKeys& operator=(const LinuxSymbolicHotKeys&) = delete;

    bool canSetEnabled() const override { return settings_ != nullptr; }
    std::int32_t setEnabled(std::int32_t hotKey, bool enabled) override;
    bool canReadEnabled() const override { return settings_ != nullptr; }
    bool isEnabled(std::int32_t hotKey) override;
    Subscription observeChanges(std::function<void()> changed) override;

    // Whether `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated list) names GNOME.
    static bool namesGnome(const char* currentDesktop);
    // Whether the schema with both keys is installed.
    static bool hasSchema();

    // Whether `accelerator` (GTK's form, "<Alt>Tab") is the shortcut `hotKey` in any spelling.
    static bool isSwitcherAccelerator(std::int32_t hotKey, std::string_view accelerator);

private:
    void watchChanges();

    GSettings* settings_ = nullptr;
    std::filesystem::path record_;
    ObserverList<> changes_;
};

} // namespace corvella::host
