#pragma once

#include "Host/Linux/DBus/DesktopShortcuts.h"

#include <filesystem>
#include <string>
#include <string_view>

typedef struct _GSettingsBackend GSettingsBackend;

namespace corvella::host {

// GNOME's custom keyboard shortcuts: the `custom-keybindings` list of
// `org.gnome.settings-daemon.plugins.media-keys` names one path per shortcut, and the settings of
// `org.gnome.settings-daemon.plugins.media-keys.custom-keybinding` at that path hold its `name`,
// `command` and `binding`. The desktop's settings daemon grabs every binding of the list, on X11 and
// Wayland alike, and follows changes of the list and of each entry at once.
//
// Ours are the entries at `.../custom-keybindings/corvella-<name>/`; the others are never changed.
// Keys another custom shortcut or one of the desktop's own key-binding lists holds (in any
// spelling) are refused. What is written is noted in a record file with the writer's process id
// before the list changes, so a watchdog or the next run can take the entries out again after a
// crash.
class GnomeCustomShortcuts final : public DesktopShortcuts {
public:
    static constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* entrySchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char* listKey = "custom-keybindings";
    static constexpr const char* entriesPath = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

    // The desktop's own settings store; the record in the user's state folder
    // (`$XDG_STATE_HOME/corvella/desktop-shortcuts`).
    GnomeCustomShortcuts();
    // The settings stored in the key file at `keyFile`, and the record at `record`.
    GnomeCustomShortcuts(const std::filesystem::path& keyFile, std::filesystem::path record);
    ~GnomeCustomShortcuts() override;
    GnomeCustomShortcuts(const GnomeCustomShortcuts&) = delete;
    GnomeCustomShortcuts& operator=(const GnomeCustomShortcuts&) = delete;

    bool isAvailable() override;
    Outcome store(const Entry& entry) override;
    bool remove(const std::string& name) override;
    bool removeAll(std::optional<std::int64_t> owner) override;

    // The path of our entry `name`.
    static std::string pathOf(std::string_view name);
    // Whether two accelerators in GTK's form name the same keys ("<Shift><Super>v", "<Super><Shift>V").
    static bool sameKeys(std::string_view a, std::string_view b);

private:
    GSettingsBackend* backend_ = nullptr;
    std::filesystem::path record_;
};

} // namespace corvella::host
