#pragma once

#include "CorvellaCore/Settings/SettingsReading.h"
#include "Host/Subscription.h"

#include <memory>
#include <mutex>

namespace corvella {

class SettingsSource;

// A settings source's record for work off the main thread: copied on the main thread when the
// snapshot is made and after every change of the source, read under a lock from any thread. It
// never fails to give a record.
class SettingsSnapshot final : public SettingsReading {
public:
    // On the main thread: copies the source's record and follows its changes while the snapshot
    // lives. The source must outlive the snapshot.
    explicit SettingsSnapshot(SettingsSource& source);

    // Always the record.
    DatabaseOutcome<AppSettings> current() const override;

private:
    struct Copy {
        std::mutex mutex;
        AppSettings settings;
    };

    // Shared with the observation, so a change delivered while the snapshot goes away is dropped.
    std::shared_ptr<Copy> copy_ = std::make_shared<Copy>();
    host::Subscription observation_;
};

} // namespace corvella
