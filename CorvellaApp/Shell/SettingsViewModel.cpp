/*
 * Loads the settings, the import date and the last cleanup in the constructor, each read on its
 * own so that one failure leaves the others intact. Changes go through setSettings, which updates
 * memory, writes to the database, emits the signal and then may ask for notification permission.
 * Whether a write is allowed hangs on storedRecordRead_, which only a successful load sets.
 */
#include "CorvellaApp/Shell/SettingsViewModel.h"

#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "Host/Host.h"

#include <exception>

namespace corvella {

SettingsViewModel::SettingsViewModel(std::shared_ptr<DatabaseQueue> dbQueue, host::Log& log,
                                     AuthorizationRequest requestNotificationAuthorization, QObject* parent)
    : SettingsSource(parent), dbQueue_(std::move(dbQueue)), log_(log),
      requestNotificationAuthorization_(std::move(requestNotificationAuthorization)) {
    load();
}

void SettingsViewModel::load() {
    if (!dbQueue_)
        return;
    if (auto read = attemptDatabase([&] { return SettingsRepository{dbQueue_}.load(); }); read) {
        settings_ = std::move(*read);
        // load runs only from the constructor, so a failed read keeps saving off for the life of
        // the model.
        storedRecordRead_ = true;
    } else {
        log_.error(host::LogCategory::app, "settings could not be read; the defaults are used and "
                                           "changes are kept until Corvella quits: " +
                                               read.text());
    }
    if (auto read = attemptDatabase([&] { return PulseKiteSettingsImporter::importDate(dbQueue_); }); read)
        pulseKiteImportDate_ = *read;
    else
        // Shown as never imported.
        log_.error(host::LogCategory::app,
                   "the date of the settings import could not be read: " + read.text());
    refreshLastRun();
}

void SettingsViewModel::refreshLastRun() {
    // Stays empty when there is no database or the read fails, which also clears a run shown
    // before.
    std::optional<SchedulerStateStore::CleanupRun> run;
    if (dbQueue_) {
        if (auto read = attemptDatabase([&] { return SchedulerStateStore{dbQueue_}.lastCleanupRun(); }); read)
            run = *read;
        else
            // Shown as no run yet.
            log_.error(host::LogCategory::app,
                       "the last scheduled cleanup could not be read: " + read.text());
    }
    setLastCleanupRun(std::move(run));
}

void SettingsViewModel::setSettings(const AppSettings& settings) {
    if (settings == settings_)
        return;
    // Copied because the next line overwrites the record that the permission check compares
    // against.
    const AppSettings before = settings_;
    settings_ = settings;
    write(settings_);
    emit settingsChanged();
    if (leadsToNotifications(before, settings_) && requestNotificationAuthorization_)
        requestNotificationAuthorization_();
}

void SettingsViewModel::write(const AppSettings& settings) {
    // Without a database the change lives in memory only, and nothing is logged.
    if (!dbQueue_)
        return;
    if (!storedRecordRead_) {
        log_.error(host::LogCategory::app,
                   "settings change kept in memory: the stored settings were never read, "
                   "so writing would replace them");
        return;
    }
    if (const auto saved = attemptDatabase([&] { SettingsRepository{dbQueue_}.update(settings); }); !saved)
        // The value stays in memory; the next change writes the whole record again.
        log_.error(host::LogCategory::app, "settings not saved: " + saved.text());
}

bool SettingsViewModel::leadsToNotifications(const AppSettings& before, const AppSettings& after) {
    // Only the step from off to on counts, with 0 as a threshold's off value: 0 to 80 gives true,
    // while 80 to 90 or 80 to 0 gives false unless another setting is switched on.
    return (!before.cleanupScheduleEnabled && after.cleanupScheduleEnabled) ||
           (before.systemTempAlertThresholdCelsius == 0 && after.systemTempAlertThresholdCelsius >= 1) ||
           (before.batteryLowAlertThresholdPercent == 0 && after.batteryLowAlertThresholdPercent >= 1) ||
           (!before.removedAppAlerts && after.removedAppAlerts) ||
           (!before.memoryPressureAlerts && after.memoryPressureAlerts);
}

void SettingsViewModel::setLastCleanupRun(std::optional<SchedulerStateStore::CleanupRun> run) {
    // An unchanged run emits no signal, so repeated refreshes leave listeners alone.
    if (run == lastCleanupRun_)
        return;
    lastCleanupRun_ = std::move(run);
    emit lastCleanupRunChanged();
}

} // namespace corvella
