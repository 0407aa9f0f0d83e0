/*
 * Keeps a mutex-guarded copy of the settings that the source's change callback refreshes and
 * current() returns by value.
 */
#include "CorvellaApp/Shell/SettingsSnapshot.h"

#include "CorvellaApp/Shell/SettingsSource.h"

namespace corvella {

SettingsSnapshot::SettingsSnapshot(SettingsSource& source) {
    // No lock is needed yet: nothing else can reach the copy before observe is called.
    copy_->settings = source.settings();
    observation_ = source.observe([&source, weak = std::weak_ptr<Copy>(copy_)] {
        if (const std::shared_ptr<Copy> copy = weak.lock()) {
            std::lock_guard lock(copy->mutex);
            copy->settings = source.settings();
        }
    });
}

DatabaseOutcome<AppSettings> SettingsSnapshot::current() const {
    std::lock_guard lock(copy_->mutex);
    return copy_->settings;
}

} // namespace corvella
