#include "Host/Linux/DBus/GnomeCustomShortcuts.h"

#include "Host/Linux/DBus/GSettingsStrings.h"

#include "Host/Linux/Files/HomeFiles.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <vector>

namespace corvella::host {

namespace {

// Far beyond what a record of a handful of shortcuts holds.
constexpr std::size_t recordLimit = 1024 * 1024;

using gsettings::keysOf;
using gsettings::storeStrings;
using gsettings::stringsOf;

// The desktop's own key-binding lists: keys they hold are not ours to take.
constexpr const char* desktopBindingSchemas[] = {
    "org.gnome.desktop.wm.keybindings", "org.gnome.shell.keybindings", "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings", GnomeCustomShortcuts::listSchema};

constexpr const char* entryPrefix = "corvella-";

GSettingsSchema* lookUp(const char* schema) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, schema, TRUE) : nullptr;
}

GSettings* settingsFor(GSettingsBackend* backend, const char* schema, const char* path = nullptr) {
    GSettingsSchema* found = lookUp(schema);
    if (!found)
        return nullptr;
    GSettings* settings = g_settings_new_full(found, backend, path);
    g_settings_schema_unref(found);
    return settings;
}

std::string stringOf(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

// The record: "owner<TAB>pid", then one "name<TAB>binding<TAB>command" line per entry, each field
// escaped so it holds no tab or line break.
struct Record {
    std::optional<std::int64_t> owner;
    std::vector<DesktopShortcuts::Entry> entries;
};

std::string escaped(const std::string& text) {
    gchar* value = g_strescape(text.c_str(), nullptr);
    std::string result = value;
    g_free(value);
    return result;
}

std::string unescaped(std::string_view text) {
    gchar* value = g_strcompress(std::string(text).c_str());
    std::string result = value;
    g_free(value);
    return result;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// Whether `name` can be the name of one of our entries: a hot key's name, letters, digits and
// ".-_", so that the entry's path is one place of its own beneath ours.
bool isOwnName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}

// Read as the program's own files are: a link, a FIFO or a device in its place reads as no record,
// and never holds the reading up.
Record readRecord(const std::filesystem::path& path) {
    Record record;
    const HomeFiles::Reading reading = HomeFiles::read(path, recordLimit);
    if (!reading.isText())
        return record;
    // Up to its first zero byte, as the record was always read.
    std::string_view rest(reading.text.c_str());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::vector<std::string_view> fields = fieldsOf(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (fields.size() == 2 && fields[0] == "owner") {
            std::int64_t owner = 0;
            const auto parsed = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), owner);
            if (parsed.ec == std::errc() && parsed.ptr == fields[1].data() + fields[1].size())
                record.owner = owner;
        } else if (fields.size() == 3) {
            // Names are checked as they read once unescaped: "\\" alone is an empty one, whose
            // path would be our entries' folder itself. A line that names no entry of ours is
            // not ours to act on, and the next record written leaves it out.
            std::string name = unescaped(fields[0]);
            if (isOwnName(name))
                record.entries.push_back({std::move(name), {}, unescaped(fields[1]), unescaped(fields[2])});
        }
    }
    return record;
}

bool writeRecord(const std::filesystem::path& path, const Record& record) {
    if (record.entries.empty()) {
        std::error_code error;
        std::filesystem::remove(path, error);
        return !error;
    }
    std::string text = "owner\t" + std::to_string(record.owner.value_or(0)) + "\n";
    for (const DesktopShortcuts::Entry& entry : record.entries)
        text +=
            escaped(entry.name) + '\t' + escaped(entry.accelerator) + '\t' + escaped(entry.command) + '\n';
    if (g_mkdir_with_parents(path.parent_path().c_str(), 0700) != 0)
        return false;
    return g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Whether the entry at `path` is one of ours: our prefix, and a name we could have given it.
bool isOurs(std::string_view path) {
    const std::string prefix = std::string(GnomeCustomShortcuts::entriesPath) + entryPrefix;
    return path.size() > prefix.size() && path.starts_with(prefix) && path.ends_with('/') &&
           isOwnName(path.substr(prefix.size(), path.size() - prefix.size() - 1));
}

std::filesystem::path defaultRecord() {
    return std::filesystem::path(g_get_user_state_dir()) / "corvella" / "desktop-shortcuts";
}

// Takes the entries at `paths` out of the list and clears their settings.
bool takeOut(GSettingsBackend* backend, const std::set<std::string>& paths) {
    GSettings* list = settingsFor(backend, GnomeCustomShortcuts::listSchema);
    if (!list)
        return false;
    std::vector<std::string> entries = stringsOf(list, GnomeCustomShortcuts::listKey);
    const std::size_t before = entries.size();
    std::erase_if(entries, [&](const std::string& path) { return paths.contains(path); });
    bool stored = true;
    if (entries.size() != before)
        stored = entries.empty() ? (g_settings_reset(list, GnomeCustomShortcuts::listKey), true)
                                 : storeStrings(list, GnomeCustomShortcuts::listKey, entries);
    g_object_unref(list);
    for (const std::string& path : paths) {
        if (GSettings* entry = settingsFor(backend, GnomeCustomShortcuts::entrySchema, path.c_str())) {
            for (const char* key : {"name", "command", "binding"})
                g_settings_reset(entry, key);
            g_object_unref(entry);
        }
    }
    g_settings_sync();
    return stored;
}

} // namespace

GnomeCustomShortcuts::GnomeCustomShortcuts() : record_(defaultRecord()) {}

GnomeCustomShortcuts::GnomeCustomShortcuts(const std::filesystem::path& keyFile, std::filesystem::path record)
    : backend_(g_keyfile_settings_backend_new(keyFile.c_str(), "/", nullptr)), record_(std::move(record)) {}

GnomeCustomShortcuts::~GnomeCustomShortcuts() {
    if (backend_)
        g_object_unref(backend_);
}

std::string GnomeCustomShortcuts::pathOf(std::string_view name) {
    return std::string(entriesPath) + entryPrefix + std::string(name) + "/";
}

bool GnomeCustomShortcuts::sameKeys(std::string_view a, std::string_view b) {
    const auto first = keysOf(a);
    const auto second = keysOf(b);
    return first && second && *first == *second;
}

bool GnomeCustomShortcuts::isAvailable() {
    GSettingsSchema* list = lookUp(listSchema);
    if (!list)
        return false;
    const bool hasList = g_settings_schema_has_key(list, listKey);
    g_settings_schema_unref(list);
    GSettingsSchema* entry = lookUp(entrySchema);
    if (!entry)
        return false;
    g_settings_schema_unref(entry);
    return hasList;
}

DesktopShortcuts::Outcome GnomeCustomShortcuts::store(const Entry& entry) {
    if (!isOwnName(entry.name) || !keysOf(entry.accelerator) || !isAvailable())
        return Outcome::failed;
    const std::string path = pathOf(entry.name);
    GSettings* list = settingsFor(backend_, listSchema);
    if (!list)
        return Outcome::failed;
    std::vector<std::string> paths = stringsOf(list, listKey);

    // Another custom shortcut, ours included, or one of the desktop's own holding the keys.
    bool taken = false;
    for (const std::string& other : paths) {
        if (other == path || taken)
            continue;
        if (GSettings* settings = settingsFor(backend_, entrySchema, other.c_str())) {
            taken = sameKeys(stringOf(settings, "binding"), entry.accelerator);
            g_object_unref(settings);
        }
    }
    for (const char* schema : desktopBindingSchemas) {
        GSettingsSchema* found = taken ? nullptr : lookUp(schema);
        if (!found)
            continue;
        GSettings* settings = g_settings_new_full(found, backend_, nullptr);
        gchar** keys = g_settings_schema_list_keys(found);
        for (gchar** key = keys; key && *key && !taken; ++key) {
            GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(found, *key);
            const GVariantType* type = g_settings_schema_key_get_value_type(schemaKey);
            if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
                for (const std::string& accelerator : stringsOf(settings, *key))
                    taken = taken || sameKeys(accelerator, entry.accelerator);
            } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
                taken = sameKeys(stringOf(settings, *key), entry.accelerator);
            }
            g_settings_schema_key_unref(schemaKey);
        }
        g_strfreev(keys);
        g_object_unref(settings);
        g_settings_schema_unref(found);
    }
    if (taken) {
        g_object_unref(list);
        return Outcome::taken;
    }

    // Noted first, so that whatever reaches the desktop can be taken out again.
    Record record = readRecord(record_);
    record.owner = static_cast<std::int64_t>(::getpid());
    std::erase_if(record.entries, [&](const Entry& noted) { return noted.name == entry.name; });
    record.entries.push_back(entry);
    if (!writeRecord(record_, record)) {
        g_object_unref(list);
        return Outcome::failed;
    }
    bool stored = false;
    if (GSettings* settings = settingsFor(backend_, entrySchema, path.c_str())) {
        stored = g_settings_set_string(settings, "name", entry.title.c_str()) &&
                 g_settings_set_string(settings, "command", entry.command.c_str()) &&
                 g_settings_set_string(settings, "binding", entry.accelerator.c_str());
        g_object_unref(settings);
    }
    // The daemon takes an entry up when the list names it, so the list changes last.
    if (stored && std::find(paths.begin(), paths.end(), path) == paths.end()) {
        paths.push_back(path);
        stored = storeStrings(list, listKey, paths);
    }
    g_object_unref(list);
    g_settings_sync();
    return stored ? Outcome::stored : Outcome::failed;
}

bool GnomeCustomShortcuts::remove(const std::string& name) {
    if (!isOwnName(name) || !isAvailable())
        return true;
    const bool removed = takeOut(backend_, {pathOf(name)});
    Record record = readRecord(record_);
    const std::size_t before = record.entries.size();
    std::erase_if(record.entries, [&](const Entry& noted) { return noted.name == name; });
    if (removed && record.entries.size() != before)
        writeRecord(record_, record);
    return removed;
}

bool GnomeCustomShortcuts::removeAll(std::optional<std::int64_t> owner) {
    if (!isAvailable())
        return true;
    Record record = readRecord(record_);
    if (owner && record.owner != owner)
        return true; // Another process wrote them since: they are its own.
    std::set<std::string> paths;
    for (const Entry& noted : record.entries)
        paths.insert(pathOf(noted.name));
    if (!owner) {
        // Whoever wrote them: also entries of ours the record does not name (a record lost).
        if (GSettings* list = settingsFor(backend_, listSchema)) {
            for (const std::string& path : stringsOf(list, listKey))
                if (isOurs(path))
                    paths.insert(path);
            g_object_unref(list);
        }
    }
    if (paths.empty())
        return writeRecord(record_, {});
    if (!takeOut(backend_, paths))
        return false;
    return writeRecord(record_, {});
}

} // namespace corvella::host
