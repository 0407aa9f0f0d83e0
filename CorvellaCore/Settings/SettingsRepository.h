#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Settings/AppSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace corvella {

// Reads and writes the whole settings record as one text row per field of `app_settings`.
//
// Text forms: Bool "1"/"0" (only "1" reads as true); Int decimal digits with an optional sign
// (anything else reads as the default); enumerations their raw text (an unknown text reads as the
// default); lists joined by "\n" (empty pieces are dropped when read); the idle-quit map in the
// form of IdleQuit::encode.
struct SettingsRepository {
    std::shared_ptr<DatabaseQueue> dbQueue;

    // The whole record, read in one read block. A row that is missing or cannot be read as its
    // field's type gives that field's default. Throws `DatabaseError`; never a partial record.
    AppSettings load() const;

    // Writes all 35 rows in one write transaction, changed or not: all of them or none.
    // Throws `DatabaseError`.
    void update(const AppSettings& settings) const;

    // The storage keys in the order of the record's fields.
    static const std::vector<std::string>& keys();
};

} // namespace corvella
