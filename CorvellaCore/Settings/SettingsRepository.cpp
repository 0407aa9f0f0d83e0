/*
 * Maps the settings record to text rows through one table of Field entries, each pairing a key
 * with a function for either direction. The helper templates build an entry for each kind of
 * member, and keys, load and update all walk the same table, so a new setting needs only its
 * member and one entry in fields(). load starts from the defaults and lays the stored texts over
 * them; update turns every field back into text inside one transaction.
 */
#include "CorvellaCore/Settings/SettingsRepository.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Domain/LineList.h"
#include "CorvellaCore/Domain/NumberText.h"
#include "CorvellaCore/System/IdleQuit.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace corvella {

namespace {

// How one field of the record is stored: its key, its text form, and how a stored text is read
// back into it (a text that does not convert leaves the field as it is, at its default).
struct Field {
    // Only the pointer is held, so the text must outlive the table; the entries use string
    // literals. load puts the key between single quotes in its SQL, so it must not contain one.
    const char* key;
    std::function<std::string(const AppSettings&)> toText;
    std::function<void(AppSettings&, const std::string&)> fromText;
};

// The member is a template argument, so the lambdas need no captures. Any text but "1" turns the
// field off, even one whose default is on, such as `dockClickEnabled`.
template <bool AppSettings::*member> Field boolField(const char* key) {
    return {key, [](const AppSettings& s) { return std::string(s.*member ? "1" : "0"); },
            [](AppSettings& s, const std::string& text) { s.*member = text == "1"; }};
}

// Only the form of the number is checked, not its range: a stored "1000" for `convert_quality`
// loads as 1000.
template <std::int64_t AppSettings::*member> Field intField(const char* key) {
    return {key, [](const AppSettings& s) { return NumberText::formatInteger(s.*member); },
            [](AppSettings& s, const std::string& text) {
                if (auto value = NumberText::parseInteger(text))
                    s.*member = *value;
            }};
}

// Takes any text as it stands. An unknown `cleanup_frequency` therefore loads unchanged, and
// SchedulerStateStore::schedulePeriod treats it as monthly.
template <std::string AppSettings::*member> Field textField(const char* key) {
    return {key, [](const AppSettings& s) { return s.*member; },
            [](AppSettings& s, const std::string& text) { s.*member = text; }};
}

// toString and fromString must agree on each value's text, or a saved choice would come back as
// the default.
template <class E, E AppSettings::*member> Field enumField(const char* key) {
    return {key, [](const AppSettings& s) { return std::string(toString(s.*member)); },
            [](AppSettings& s, const std::string& text) {
                if (auto value = fromString<E>(text))
                    s.*member = *value;
            }};
}

// An empty stored text gives an empty list, not the default one, so a user who clears
// `clipboardExcludedApps` keeps it cleared. An entry that contains a line feed would come back as
// two.
template <std::vector<std::string> AppSettings::*member> Field listField(const char* key) {
    return {key, [](const AppSettings& s) { return LineList::join(s.*member); },
            [](AppSettings& s, const std::string& text) { s.*member = LineList::splitDroppingEmpty(text); }};
}

// Built on first use and then shared. Keys must be unique, since two fields with one key would
// overwrite each other's row. The first seven are also listed in
// PulseKiteSettingsImporter::importedKeys, so renaming one here alone would leave its imported row
// unread.
const std::vector<Field>& fields() {
    using S = AppSettings;
    static const std::vector<Field> list{
        boolField<&S::cleanupScheduleEnabled>("cleanup_schedule_enabled"),
        textField<&S::cleanupFrequency>("cleanup_frequency"),
        intField<&S::cleanupDayOfWeek>("cleanup_day_of_week"),
        intField<&S::cleanupDayOfMonth>("cleanup_day_of_month"),
        textField<&S::cleanupTargetPaths>("cleanup_target_paths"),
        intField<&S::systemTempAlertThresholdCelsius>("system_temp_alert_threshold_celsius"),
        intField<&S::batteryLowAlertThresholdPercent>("battery_low_alert_threshold_percent"),
        boolField<&S::dockClickEnabled>("dock_click_enabled"),
        enumField<DockClickPreference, &S::dockClickAction>("dock_click_action"),
        listField<&S::dockClickExcludedApps>("dock_click_excluded_apps"),
        boolField<&S::switcherEnabled>("switcher_enabled"),
        enumField<SwitcherShortcut, &S::switcherShortcut>("switcher_shortcut"),
        enumField<SwitcherScope, &S::switcherScope>("switcher_scope"),
        boolField<&S::switcherThumbnails>("switcher_thumbnails"),
        boolField<&S::clipboardEnabled>("clipboard_enabled"),
        intField<&S::clipboardMaxItems>("clipboard_max_items"),
        intField<&S::clipboardMaxDays>("clipboard_max_days"),
        listField<&S::clipboardExcludedApps>("clipboard_excluded_apps"),
        boolField<&S::clipboardPasteDirectly>("clipboard_paste_directly"),
        intField<&S::keepAwakeMinutes>("keep_awake_minutes"),
        boolField<&S::keepAwakeAllowDisplaySleep>("keep_awake_allow_display_sleep"),
        intField<&S::keepAwakeBatteryMinimumPercent>("keep_awake_battery_minimum_percent"),
        listField<&S::keepAwakeApps>("keep_awake_apps"),
        enumField<ColorFormat, &S::colorPickerFormat>("color_picker_format"),
        boolField<&S::removedAppAlerts>("removed_app_alerts"),
        boolField<&S::dropZoneShake>("drop_zone_shake"),
        boolField<&S::dropZoneTopEdge>("drop_zone_top_edge"),
        enumField<ImageFormat, &S::convertImageFormat>("convert_image_format"),
        intField<&S::convertMaxDimension>("convert_max_dimension"),
        intField<&S::convertQuality>("convert_quality"),
        boolField<&S::convertKeepMetadata>("convert_keep_metadata"),
        enumField<VideoPreset, &S::convertVideoPreset>("convert_video_preset"),
        boolField<&S::memoryPressureAlerts>("memory_pressure_alerts"),
        Field{"quit_idle_apps", [](const S& s) { return IdleQuit::encode(s.quitIdleApps); },
              [](S& s, const std::string& text) { s.quitIdleApps = IdleQuit::decode(text); }},
        boolField<&S::extractTrashArchives>("extract_trash_archives"),
    };
    return list;
}

DatabaseQueue& queueOrThrow(const std::shared_ptr<DatabaseQueue>& queue) {
    if (!queue)
        throw DatabaseError("No database is open.");
    return *queue;
}

} // namespace

const std::vector<std::string>& SettingsRepository::keys() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> keys;
        for (const Field& field : fields())
            keys.emplace_back(field.key);
        return keys;
    }();
    return list;
}

AppSettings SettingsRepository::load() const {
    // Every field's row in one statement rather than one statement per field: the settings are read
    // on each tick of the scheduler.
    static const std::string query = [] {
        std::string text = "SELECT key, value FROM app_settings WHERE key IN (";
        // A text that still ends in "(" marks the first key, which gets no comma:
        // "('cleanup_schedule_enabled'" is followed by ", 'cleanup_frequency'".
        for (const Field& field : fields())
            text += std::string(text.back() == '(' ? "'" : ", '") + field.key + "'";
        return text + ")";
    }();
    return queueOrThrow(dbQueue).read([](SQLite::Database& db) {
        // The transparent comparison lets find take a string_view, so no string is built for each
        // lookup.
        std::map<std::string, std::string, std::less<>> stored;
        SQLite::Statement statement(db, query);
        while (statement.executeStep())
            stored.emplace(statement.getColumn(0).getString(), statement.getColumn(1).getString());
        const AppSettings& defaults = AppSettings::defaults();
        // Starting from the defaults is what gives unreadable rows their value: with "abc" stored
        // for `convert_quality`, the parse fails and the field stays at 85.
        AppSettings settings = defaults;
        for (const Field& field : fields()) {
            // A missing row is read as the text of its default, so it takes the same path as a
            // stored one: without a `convert_quality` row, "85" is parsed back to 85.
            const auto row = stored.find(std::string_view(field.key));
            field.fromText(settings, row != stored.end() ? row->second : field.toText(defaults));
        }
        return settings;
    });
}

// Stores every field of the given record, so a caller changing one setting should start from a
// loaded record; one built from defaults would reset all the others.
void SettingsRepository::update(const AppSettings& settings) const {
    queueOrThrow(dbQueue).write([&](SQLite::Database& db) {
        for (const Field& field : fields())
            AppSettingsStore::set(db, field.key, field.toText(settings));
    });
}

} // namespace corvella
