#pragma once

#include "CorvellaCore/Settings/AppSettings.h"
#include "Host/Subscription.h"

#include <functional>

namespace corvella {

// Where the clipboard history reads and changes the settings: the shared settings model in the
// application. Every member may be absent: reading then gives the defaults, a change is dropped,
// and nothing is observed.
struct ClipboardSettingsSource {
    // Loads the record once.
    std::function<void()> loadIfNeeded;
    // The record as it is now.
    std::function<AppSettings()> current;
    // Replaces the record (the model saves it).
    std::function<void(const AppSettings&)> set;
    // Calls the given function after every change of the record, until the subscription ends.
    std::function<host::Subscription(std::function<void()>)> observe;

    AppSettings settings() const { return current ? current() : AppSettings::defaults(); }
    template <class Change> void update(Change&& change) const {
        if (!set)
            return;
        AppSettings next = settings();
        std::forward<Change>(change)(next);
        set(next);
    }
};

} // namespace corvella
