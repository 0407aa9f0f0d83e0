#pragma once

#include "CorvellaCore/Settings/AppSettings.h"

namespace corvella {

// Where work that runs off the main thread reads the settings: the record as it is at the moment
// of asking. Callable from any thread. Throws (a `corvella::Error` or another `std::exception`)
// when the settings cannot be had.
class SettingsReading {
public:
    virtual ~SettingsReading() = default;

    virtual AppSettings current() const = 0;
};

} // namespace corvella
