#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace corvella {

namespace host {
class Log;
class UserDefaults;
} // namespace host

// The software updater. This build has no update source: packages are installed and updated by
// the system's package manager, so a check looks nowhere and says so, and no scheduled check
// ever runs. The automatic-check preference is still kept (in the user defaults, default on) so
// the settings page's toggle behaves as the user expects.
class AppUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)

public:
    static constexpr const char* automaticChecksKey = "updaterAutomaticallyChecksForUpdates";

    enum class CheckOutcome {
        noUpdateSource, // nothing to ask: no update source is configured
    };
    Q_ENUM(CheckOutcome)

    // The preference is kept in `defaults`; the start and each check are told to `log`.
    AppUpdater(host::Log& log, host::UserDefaults& defaults, QObject* parent = nullptr);

    // Starts the updater; called once at launch. A second call does nothing.
    void start();
    bool isStarted() const { return started_; }

    // Whether this build has a place to look for updates; without one the preference is kept but
    // nothing is checked, automatically or not.
    bool hasUpdateSource() const { return false; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

    // Looks for a newer version at once, because the user asked. Logs the outcome, emits
    // `updateCheckFinished` and shows the outcome in a message: window-modal on `parent` when one
    // is given, otherwise on its own (after a launch at login no main window exists yet).
    CheckOutcome checkForUpdates(QWidget* parent = nullptr);

    // The sentence that tells the user the outcome of a check.
    static QString outcomeText(CheckOutcome outcome);

signals:
    void automaticallyChecksForUpdatesChanged(bool on);
    void updateCheckFinished(corvella::AppUpdater::CheckOutcome outcome, const QString& message);

private:
    host::Log& log_;
    host::UserDefaults& defaults_;
    bool started_ = false;
};

} // namespace corvella
