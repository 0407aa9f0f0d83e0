/*
 * Asks before ending an application or a process, and acts from the box's button handler. Both
 * public methods build their question with confirmation(), find its first button again by object
 * name, open the box and return at once, so the answer arrives later. The handlers therefore
 * capture copies of what they need, not the caller's row. For signals, a plan drawn up before
 * asking decides whether there is a question, a refusal or no box, and is consulted again before
 * sending.
 */
#include "CorvellaApp/System/ProcessActions.h"

#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/ProcessUsage.h"
#include "CorvellaCore/System/SignalAction.h"
#include "Host/ProcessSignals.h"
#include "Host/ProcessTable.h"

#include <QMessageBox>
#include <QPushButton>

namespace corvella {

namespace {

QMessageBox* confirmation(QWidget* parent, const QString& title, bool force) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("quitConfirmation"));
    // The box deletes itself once closed, so a caller must not keep the returned pointer beyond
    // that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(title);
    box->setInformativeText(force ? ProcessActions::tr("It stops at once, and anything it hasn't saved is lost.")
                                  : ProcessActions::tr("It is asked to quit, and may save its work first."));
    QPushButton* first = box->addButton(force ? ProcessActions::tr("Force Quit") : ProcessActions::tr("Quit"),
                                        force ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    // Both callers look the button up by this name; renaming it here alone would leave them with a
    // null pointer, and no click would match.
    first->setObjectName(QStringLiteral("confirmQuit"));
    QPushButton* cancel = box->addButton(ProcessActions::tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelQuit"));
    // Cancel is both the default and the escape button, so neither Return nor Escape confirms by
    // accident.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

} // namespace

ProcessActions::ProcessActions(host::ProcessSignals& processSignals, const host::ProcessTable& processTable,
                               std::int32_t ownPid, QObject* parent)
    : QObject(parent), processSignals_(processSignals), processTable_(processTable), ownPid_(ownPid) {}

QMessageBox* ProcessActions::confirmQuit(const AppUsage& app, bool force, QWidget* parent) {
    const QString name = QString::fromStdString(app.name);
    QMessageBox* box = confirmation(parent, force ? tr("Force quit “%1”?").arg(name) : tr("Quit “%1”?").arg(name),
                                    force);
    const std::int64_t pid = app.id;
    QPushButton* first = box->findChild<QPushButton*>(QStringLiteral("confirmQuit"));
    // Having this object as the context drops the connection when it is destroyed, so a box that
    // outlives it cannot call into it.
    connect(box, &QMessageBox::buttonClicked, this, [this, first, pid, force](QAbstractButton* clicked) {
        // The signal comes for Cancel too, hence the comparison with the first button.
        if (clicked != first)
            return;
        if (force)
            (void)processSignals_.forceTerminate(pid);
        else
            (void)processSignals_.terminate(pid);
    });
    box->open();
    return box;
}

QMessageBox* ProcessActions::confirmSignal(int signal, const ProcessUsage& process, QWidget* parent) {
    const SignalAction::ProcessProbe probe{
        .name = [this](std::int32_t pid) { return processTable_.processName(pid); },
        .startTime = [this](std::int32_t pid) { return processSignals_.startTimeMicros(pid); },
        .maySignal = [this](std::int32_t pid) { return processSignals_.maySignal(pid); },
    };
    // The probe's lambdas read the live process table and signals, so the plan describes the
    // process as it is before the user is asked.
    const SignalAction::Plan plan = SignalAction::plan(process.pid, process.name, ownPid_, probe);
    const QString name = QString::fromStdString(process.name);
    if (plan.step == SignalAction::Step::nothing)
        return nullptr;
    if (plan.step == SignalAction::Step::refuse) {
        auto* box = new QMessageBox(parent);
        box->setObjectName(QStringLiteral("quitRefusal"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("“%1” can't be quit from Corvella").arg(name));
        box->setInformativeText(tr("It belongs to the system or to another user."));
        box->setStandardButtons(QMessageBox::Ok);
        box->open();
        return box;
    }
    const bool force = SignalAction::isForce(signal);
    QMessageBox* box = confirmation(parent,
                                    force ? tr("Force quit “%1” (pid %2)?").arg(name).arg(process.pid)
                                          : tr("Quit “%1” (pid %2)?").arg(name).arg(process.pid),
                                    force);
    QPushButton* first = box->findChild<QPushButton*>(QStringLiteral("confirmQuit"));
    const std::int32_t pid = process.pid;
    connect(box, &QMessageBox::buttonClicked, this, [this, first, plan, pid, signal](QAbstractButton* clicked) {
        // Without a start time recorded in the plan there is nothing to compare with, and the
        // confirmation sends nothing.
        if (clicked != first || !plan.verifiedStart)
            return;
        // The start time is read at the moment of the click, because the box may have stood open
        // for long.
        if (SignalAction::sendsAfterConfirmation(plan, processSignals_.startTimeMicros(pid)))
            (void)processSignals_.send(pid, signal);
    });
    box->open();
    return box;
}

} // namespace corvella
