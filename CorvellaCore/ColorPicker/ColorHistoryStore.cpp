/*
 * Persists the color history in a single settings row. Each change hands a small lambda to
 * `update`, which parses the row, applies the lambda, writes the text back and returns the result,
 * while the list rules themselves stay in ColorHistory.
 */
#include "CorvellaCore/ColorPicker/ColorHistoryStore.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Data/DatabaseQueue.h"

namespace corvella {

namespace {

ColorHistory read(SQLite::Database& db) {
    return ColorHistory::fromStoredText(AppSettingsStore::get(db, ColorHistoryStore::key, ""));
}

// Reads, changes and rewrites the row in one transaction, even when the change alters nothing,
// which also brings the row into its stored form.
template <class Change> ColorHistory update(DatabaseQueue& queue, Change&& change) {
    // Reading inside the write block matters: if two changes both read first and wrote later, the
    // second would overwrite the first.
    return queue.write([&](SQLite::Database& db) {
        ColorHistory history = read(db);
        change(history);
        AppSettingsStore::set(db, ColorHistoryStore::key, history.storedText());
        return history;
    });
}

} // namespace

ColorHistory ColorHistoryStore::load() const {
    // Only parses the row, so text not yet in its stored form stays that way until the next
    // change.
    return dbQueue->read([](SQLite::Database& db) { return read(db); });
}

ColorHistory ColorHistoryStore::add(const PickedColor& color) const {
    // With 20 recent colors stored, adding a new one drops the oldest.
    return update(*dbQueue, [&](ColorHistory& history) { history.add(color, limit); });
}

ColorHistory ColorHistoryStore::pin(const PickedColor& color) const {
    return update(*dbQueue, [&](ColorHistory& history) { history.pin(color); });
}

ColorHistory ColorHistoryStore::unpin(const PickedColor& color) const {
    return update(*dbQueue, [&](ColorHistory& history) { history.unpin(color, limit); });
}

ColorHistory ColorHistoryStore::remove(const PickedColor& color) const {
    return update(*dbQueue, [&](ColorHistory& history) { history.remove(color); });
}

ColorHistory ColorHistoryStore::clearRecent() const {
    return update(*dbQueue, [](ColorHistory& history) { history.clearRecent(); });
}

} // namespace corvella
