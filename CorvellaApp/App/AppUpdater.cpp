/*
 * Keeps the setting for automatic checks in the user defaults and answers each check with the
 * outcome that no update source is configured. A check logs, emits its signal and, given a parent
 * widget, also shows the message in a box.
 */
#include "CorvellaApp/App/AppUpdater.h"

#include "Host/Host.h"

#include <QMessageBox>

namespace corvella {

AppUpdater::AppUpdater(QObject* parent) : QObject(parent) {}

AppUpdater& AppUpdater::shared() {
    // The initializer runs once, at the first call, and starts the updater before anyone receives
    // it. The instance is never deleted, so no destructor runs at exit.
    static AppUpdater* instance = [] {
        auto* updater = new AppUpdater;
        updater->start();
        return updater;
    }();
    return *instance;
}

void AppUpdater::start() {
    if (started_)
        return;
    started_ = true;
    host::current().log.info(host::LogCategory::app,
                             "updater started; no update source is configured, so no scheduled checks run");
}

bool AppUpdater::automaticallyChecksForUpdates() const {
    return host::current().userDefaults.boolean(automaticChecksKey).value_or(true);
}

void AppUpdater::setAutomaticallyChecksForUpdates(bool on) {
    // Compared with the effective value, not the stored one: with nothing stored the setting reads
    // as true, so setting true writes nothing and emits nothing.
    if (on == automaticallyChecksForUpdates())
        return;
    host::current().userDefaults.set(automaticChecksKey, on);
    emit automaticallyChecksForUpdatesChanged(on);
}

QString AppUpdater::outcomeText(CheckOutcome outcome) {
    switch (outcome) {
    case CheckOutcome::noUpdateSource:
        break;
    }
    return tr("Corvella cannot check for updates because no update source is configured. "
              "Update it with your system's package manager.");
}

AppUpdater::CheckOutcome AppUpdater::checkForUpdates(QWidget* parent) {
    const CheckOutcome outcome = CheckOutcome::noUpdateSource;
    const QString message = outcomeText(outcome);
    host::current().log.info(host::LogCategory::app, "update check: no update source is configured");
    emit updateCheckFinished(outcome, message);
    if (parent) {
        auto* box = new QMessageBox(QMessageBox::Information, tr("Check for Updates"), message,
                                    QMessageBox::Ok, parent);
        box->setObjectName(QStringLiteral("updateCheckResult"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Returns at once, so the caller has the outcome while the box is still up; the box
        // deletes itself when closed.
        box->open();
    }
    return outcome;
}

} // namespace corvella
