#pragma once

#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/Settings/AppSettings.h"

namespace corvella {

// Where work that runs off the main thread reads the settings: the record as it is at the moment
// of asking, or the database's failure where the record is read from a database that fails.
// Callable from any thread.
class SettingsReading {
public:
    virtual ~SettingsReading() = default;

    virtual DatabaseOutcome<AppSettings> current() const = 0;
};

} // namespace corvella
