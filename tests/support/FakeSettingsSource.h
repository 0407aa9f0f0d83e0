#pragma once

#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/Settings/AppSettings.h"

#include <functional>

namespace corvella::test {

// A settings source over a record in memory, for the tests of what reads and changes the
// settings. `current` may be set directly, as the stored record (nothing is announced);
// `setSettings` announces a differing record as the settings model does. Saved changes are
// counted.
class FakeSettingsSource final : public SettingsSource {
public:
    AppSettings current = AppSettings::defaults();
    int saves = 0;

    const AppSettings& settings() const override { return current; }
    void setSettings(const AppSettings& settings) override {
        if (settings == current)
            return;
        current = settings;
        ++saves;
        emit settingsChanged();
    }
};

} // namespace corvella::test
