/*
 * Keeps the automatic-check preference and answers a request for a check with a fixed outcome. The
 * preference is not cached here, so each read asks the user defaults again. A check logs, emits
 * its signal and then shows a message box, with the same text in the signal and the box.
 */
#include "CorvellaApp/Shell/AppUpdater.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "Host/Host.h"

#include <QMessageBox>

namespace corvella {

namespace {

// Made outside a view, so looked up in the language chosen at the moment of the check.
constexpr const char* textContext = "corvella::AppUpdater";
// The marking macro needs a literal context, so it repeats textContext; if the two differ, the
// lookup misses and the text stays English.
const char* const checkTitleText = QT_TRANSLATE_NOOP("corvella::AppUpdater", "Check for Updates");
const char* const noUpdateSourceText =
    QT_TRANSLATE_NOOP("corvella::AppUpdater", "Corvella cannot check for updates because no update source is "
                                              "configured. Update it with your system's package manager.");

} // namespace

AppUpdater::AppUpdater(host::Log& log, host::UserDefaults& defaults, QObject* parent)
    : QObject(parent), log_(log), defaults_(defaults) {}

void AppUpdater::start() {
    if (started_)
        return;
    started_ = true;
    log_.info(host::LogCategory::app,
              "updater started; no update source is configured, so no scheduled checks run");
}

bool AppUpdater::automaticallyChecksForUpdates() const {
    return defaults_.boolean(automaticChecksKey).value_or(true);
}

void AppUpdater::setAutomaticallyChecksForUpdates(bool on) {
    // Compared with the effective value: with nothing stored, setting true writes nothing and
    // emits nothing, and the default goes on applying.
    if (on == automaticallyChecksForUpdates())
        return;
    defaults_.set(automaticChecksKey, on);
    emit automaticallyChecksForUpdatesChanged(on);
}

QString AppUpdater::outcomeText(CheckOutcome outcome) {
    // There is no default label, so a compiler that checks switches over enums can warn here when
    // an outcome is added.
    switch (outcome) {
    case CheckOutcome::noUpdateSource:
        break;
    }
    return AppLocale::text(textContext, noUpdateSourceText);
}

AppUpdater::CheckOutcome AppUpdater::checkForUpdates(QWidget* parent) {
    const CheckOutcome outcome = CheckOutcome::noUpdateSource;
    const QString message = outcomeText(outcome);
    log_.info(host::LogCategory::app, "update check: no update source is configured");
    emit updateCheckFinished(outcome, message);
    auto* box = new QMessageBox(QMessageBox::Information, AppLocale::text(textContext, checkTitleText), message,
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("updateCheckResult"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Neither open() nor show() waits for the user, so the outcome is returned while the box is
    // still up.
    if (parent) {
        box->open();
    } else {
        box->show();
        box->raise();
        box->activateWindow();
    }
    return outcome;
}

} // namespace corvella
