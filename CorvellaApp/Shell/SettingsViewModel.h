#pragma once

#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "CorvellaCore/Settings/AppSettings.h"

#include <functional>
#include <memory>
#include <optional>

namespace corvella {

class DatabaseQueue;

namespace host {
class Log;
}

// The whole configuration in memory, the one place where it changes: the application's settings
// source, through which every feature and view reads and changes it. The stored record is read as
// the model is made; each differing change is written whole to the database. The settings pages
// also read the record of the last scheduled cleanup and of the settings import here. Main thread
// only.
class SettingsViewModel : public SettingsSource {
    Q_OBJECT

public:
    // Asks the user for permission to post notifications; the answer is not awaited.
    using AuthorizationRequest = std::function<void()>;

    // `dbQueue` is the opened database's queue, none when opening it failed. Reads the stored
    // record, the date of the settings import and the last scheduled cleanup from it; without a
    // database, or when the read fails, the defaults are used. Settings that cannot be read or
    // written are told to `log`.
    SettingsViewModel(std::shared_ptr<DatabaseQueue> dbQueue, host::Log& log,
                      AuthorizationRequest requestNotificationAuthorization, QObject* parent = nullptr);

    const AppSettings& settings() const override { return settings_; }
    // A record that differs from the current one is written whole, then announced; switching on a
    // setting that leads to notifications asks for permission to post them.
    void setSettings(const AppSettings& settings) override;

    const std::optional<SchedulerStateStore::CleanupRun>& lastCleanupRun() const { return lastCleanupRun_; }
    const std::optional<Date>& pulseKiteImportDate() const { return pulseKiteImportDate_; }

    // Reads the record of the last scheduled cleanup again.
    void refreshLastRun();

    // False when the stored record could not be read: changes then stay in memory for the run,
    // so rows that were never read are not overwritten with defaults.
    bool savesChanges() const { return dbQueue_ && storedRecordRead_; }

    // Whether going from `before` to `after` switches on a setting that leads to notifications.
    static bool leadsToNotifications(const AppSettings& before, const AppSettings& after);

signals:
    void lastCleanupRunChanged();

private:
    void load();
    void setLastCleanupRun(std::optional<SchedulerStateStore::CleanupRun> run);
    void write(const AppSettings& settings);

    std::shared_ptr<DatabaseQueue> dbQueue_;
    host::Log& log_;
    AuthorizationRequest requestNotificationAuthorization_;
    bool storedRecordRead_ = false;
    AppSettings settings_ = AppSettings::defaults();
    std::optional<SchedulerStateStore::CleanupRun> lastCleanupRun_;
    std::optional<Date> pulseKiteImportDate_;
};

} // namespace corvella
