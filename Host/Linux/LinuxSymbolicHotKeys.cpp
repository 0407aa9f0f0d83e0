/*
 * Switches two application-switching shortcuts on and off by resetting or emptying their
 * accelerator lists in GSettings. A null settings object stands for a session without them:
 * setEnabled then returns -1 and isEnabled answers true. A change is flushed and read back before
 * it is reported as done.
 */
#include "Host/Linux/LinuxSymbolicHotKeys.h"

#include "Host/Linux/GnomeDesktop.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>

namespace corvella::host {

namespace {

const char* keyOf(std::int32_t hotKey) {
    switch (hotKey) {
    case 1:
        return "switch-applications";
    case 2:
        return "switch-applications-backward";
    default:
        return nullptr;
    }
}

} // namespace

LinuxSymbolicHotKeys::LinuxSymbolicHotKeys() {
    if (namesGnome(std::getenv("XDG_CURRENT_DESKTOP")) && hasSchema())
        settings_ = g_settings_new(schema);
}

LinuxSymbolicHotKeys::LinuxSymbolicHotKeys(const std::filesystem::path& keyFile) {
    if (!hasSchema())
        return;
    GSettingsBackend* backend = g_keyfile_settings_backend_new(keyFile.c_str(), "/", nullptr);
    settings_ = g_settings_new_with_backend(schema, backend);
    // The settings object holds its own reference to the backend, so the creating one is given up
    // here.
    g_object_unref(backend);
}

LinuxSymbolicHotKeys::~LinuxSymbolicHotKeys() {
    if (settings_) {
        // GSettings may still have writes in flight; they are pushed out before the object goes.
        g_settings_sync();
        g_object_unref(settings_);
    }
}

bool LinuxSymbolicHotKeys::namesGnome(const char* currentDesktop) {
    return desktopNamesGnome(currentDesktop);
}

// GSettings aborts the process for a schema that is not installed, so both constructors ask here
// before creating the object.
bool LinuxSymbolicHotKeys::hasSchema() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema, TRUE);
    if (!found)
        return false;
    const bool complete = g_settings_schema_has_key(found, keyOf(1)) && g_settings_schema_has_key(found, keyOf(2));
    g_settings_schema_unref(found);
    return complete;
}

std::int32_t LinuxSymbolicHotKeys::setEnabled(std::int32_t hotKey, bool enabled) {
    const char* key = keyOf(hotKey);
    if (!settings_ || !key)
        return -1;
    if (enabled) {
        // A list the user set stays; an emptied one goes back to the desktop's default.
        if (!isEnabled(hotKey))
            g_settings_reset(settings_, key);
    } else {
        const gchar* const none[] = {nullptr};
        if (!g_settings_set_strv(settings_, key, none))
            return -1;
    }
    g_settings_sync();
    // The value read back decides the result: a reset to a default list that is itself empty
    // leaves the shortcut off and gives -1.
    return isEnabled(hotKey) == enabled ? 0 : -1;
}

bool LinuxSymbolicHotKeys::isEnabled(std::int32_t hotKey) {
    const char* key = keyOf(hotKey);
    if (!settings_ || !key)
        return true;
    gchar** accelerators = g_settings_get_strv(settings_, key);
    // A list that starts with an empty string counts as off, just like an empty list.
    const bool any = accelerators && accelerators[0] && accelerators[0][0] != '\0';
    g_strfreev(accelerators);
    return any;
}

} // namespace corvella::host
