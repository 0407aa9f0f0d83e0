#include "Host/Linux/DBus/LinuxSymbolicHotKeys.h"

#include "Host/Linux/DBus/GSettingsStrings.h"
#include "Host/Linux/GnomeDesktop.h"

#include "Host/Linux/Files/HomeFiles.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace corvella::host {

namespace {

// Far beyond what a record of a handful of shortcuts holds.
constexpr std::size_t recordLimit = 1024 * 1024;

using gsettings::storeStrings;
using gsettings::stringsOf;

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

// One accelerator the switcher took: the list it came from and its place there.
struct Taken {
    std::string key;
    std::size_t index = 0;
    std::string accelerator;
};

// The record: one "key<TAB>index<TAB>accelerator" line per accelerator taken.
// Read as the program's own files are: a link, a FIFO or a device in its place reads as no record,
// and never holds the reading up.
std::vector<Taken> readRecord(const std::filesystem::path& record) {
    std::vector<Taken> taken;
    const HomeFiles::Reading reading = HomeFiles::read(record, recordLimit);
    if (!reading.isText())
        return taken;
    // Up to its first zero byte, as the record was always read.
    std::string_view rest(reading.text.c_str());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos)
            continue;
        Taken entry{std::string(line.substr(0, first)), 0, std::string(line.substr(second + 1))};
        const std::string_view index = line.substr(first + 1, second - first - 1);
        const auto parsed = std::from_chars(index.data(), index.data() + index.size(), entry.index);
        if (parsed.ec != std::errc() || parsed.ptr != index.data() + index.size() ||
            entry.accelerator.empty())
            continue;
        taken.push_back(std::move(entry));
    }
    return taken;
}

bool writeRecord(const std::filesystem::path& record, const std::vector<Taken>& taken) {
    if (taken.empty()) {
        std::error_code error;
        std::filesystem::remove(record, error);
        return !error;
    }
    std::string text;
    for (const Taken& entry : taken)
        text += entry.key + '\t' + std::to_string(entry.index) + '\t' + entry.accelerator + '\n';
    if (g_mkdir_with_parents(record.parent_path().c_str(), 0700) != 0)
        return false;
    return g_file_set_contents(record.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Whether `list` is the schema's default of `key`.
bool isDefault(GSettings* settings, const char* key, const std::vector<std::string>& list) {
    GVariant* value = g_settings_get_default_value(settings, key);
    if (!value)
        return false;
    gsize length = 0;
    const gchar** defaults = g_variant_get_strv(value, &length);
    bool same = length == list.size();
    for (gsize i = 0; same && i < length; ++i)
        same = list[i] == defaults[i];
    g_free(defaults);
    g_variant_unref(value);
    return same;
}

std::filesystem::path defaultRecord() {
    return std::filesystem::path(g_get_user_state_dir()) / "corvella" / "taken-app-switcher-keys";
}

} // namespace

LinuxSymbolicHotKeys::LinuxSymbolicHotKeys() : record_(defaultRecord()) {
    if (namesGnome(std::getenv("XDG_CURRENT_DESKTOP")) && hasSchema())
        settings_ = g_settings_new(schema);
    watchChanges();
}

LinuxSymbolicHotKeys::LinuxSymbolicHotKeys(const std::filesystem::path& keyFile, std::filesystem::path record)
    : record_(std::move(record)) {
    if (!hasSchema())
        return;
    GSettingsBackend* backend = g_keyfile_settings_backend_new(keyFile.c_str(), "/", nullptr);
    settings_ = g_settings_new_with_backend(schema, backend);
    g_object_unref(backend);
    watchChanges();
}

void LinuxSymbolicHotKeys::watchChanges() {
    if (!settings_)
        return;
    g_signal_connect(settings_, "changed", G_CALLBACK(+[](GSettings*, const gchar* key, gpointer self) {
                         if (key && (std::strcmp(key, keyOf(1)) == 0 || std::strcmp(key, keyOf(2)) == 0))
                             static_cast<LinuxSymbolicHotKeys*>(self)->changes_.notify();
                     }),
                     this);
    // The settings store tells only of keys that were read since the object was made.
    (void)stringsOf(settings_, keyOf(1));
    (void)stringsOf(settings_, keyOf(2));
}

Subscription LinuxSymbolicHotKeys::observeChanges(std::function<void()> changed) {
    if (!settings_)
        return {};
    return changes_.add(std::move(changed));
}

LinuxSymbolicHotKeys::~LinuxSymbolicHotKeys() {
    if (settings_) {
        g_signal_handlers_disconnect_by_data(settings_, this);
        g_settings_sync();
        g_object_unref(settings_);
    }
}

bool LinuxSymbolicHotKeys::namesGnome(const char* currentDesktop) {
    return desktopNamesGnome(currentDesktop);
}

bool LinuxSymbolicHotKeys::hasSchema() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema, TRUE);
    if (!found)
        return false;
    const bool complete =
        g_settings_schema_has_key(found, keyOf(1)) && g_settings_schema_has_key(found, keyOf(2));
    g_settings_schema_unref(found);
    return complete;
}

bool LinuxSymbolicHotKeys::isSwitcherAccelerator(std::int32_t hotKey, std::string_view accelerator) {
    if (hotKey != 1 && hotKey != 2)
        return false;
    const std::optional<gsettings::Keys> keys = gsettings::keysOf(accelerator);
    if (!keys || !keys->modifiers.contains("alt"))
        return false;
    const bool shift = keys->modifiers.contains("shift");
    // Ctrl+Alt+Tab, Super+Alt+Tab... are other shortcuts.
    if (keys->modifiers.size() != (shift ? 2u : 1u) || shift != (hotKey == 2))
        return false;
    return keys->key == "tab" || (shift && keys->key == "iso_left_tab");
}

std::int32_t LinuxSymbolicHotKeys::setEnabled(std::int32_t hotKey, bool enabled) {
    const char* key = keyOf(hotKey);
    if (!settings_ || !key)
        return -1;
    std::vector<Taken> record = readRecord(record_);
    std::vector<std::string> list = stringsOf(settings_, key);
    if (enabled) {
        std::vector<Taken> mine;
        std::vector<Taken> others;
        for (Taken& entry : record)
            (entry.key == key ? mine : others).push_back(std::move(entry));
        if (mine.empty())
            return 0; // Nothing of it was taken: the list stays as the user has it.
        std::stable_sort(mine.begin(), mine.end(),
                         [](const Taken& a, const Taken& b) { return a.index < b.index; });
        // Put back elsewhere already, in whatever spelling (or by the user's own hand): left so.
        const bool back = isEnabled(hotKey);
        if (!back) {
            for (const Taken& entry : mine)
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(entry.index, list.size())),
                            entry.accelerator);
            const bool stored = isDefault(settings_, key, list) ? (g_settings_reset(settings_, key), true)
                                                                : storeStrings(settings_, key, list);
            if (!stored)
                return -1;
            g_settings_sync();
        }
        if (!isEnabled(hotKey))
            return -1;
        // Cleared only once the list holds it again: a failure keeps what is to be given back.
        return writeRecord(record_, others) ? 0 : -1;
    }

    std::vector<std::string> kept;
    std::vector<Taken> taken;
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (isSwitcherAccelerator(hotKey, list[index]))
            taken.push_back({key, index, list[index]});
        else
            kept.push_back(list[index]);
    }
    if (taken.empty())
        return 0; // The desktop's switcher does not hold it.
    // Noted before the list changes, so what is taken can always be given back. Taken again after
    // it was put back elsewhere, it is noted as it stands now.
    std::erase_if(record, [&](const Taken& entry) { return entry.key == key; });
    record.insert(record.end(), taken.begin(), taken.end());
    if (!writeRecord(record_, record))
        return -1;
    if (!storeStrings(settings_, key, kept))
        return -1;
    g_settings_sync();
    return isEnabled(hotKey) ? -1 : 0;
}

bool LinuxSymbolicHotKeys::isEnabled(std::int32_t hotKey) {
    const char* key = keyOf(hotKey);
    if (!settings_ || !key)
        return true;
    const std::vector<std::string> list = stringsOf(settings_, key);
    return std::any_of(list.begin(), list.end(), [&](const std::string& accelerator) {
        return isSwitcherAccelerator(hotKey, accelerator);
    });
}

} // namespace corvella::host
