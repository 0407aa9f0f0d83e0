/*
 * Carries the tools' status and the running tool between the background lane and the interface.
 * Work goes to the lane and its result comes back on the main queue, where the members change and
 * the signals go out. A cleanup takes two such round trips, first the tool and then a fresh
 * status, and the running tool stays set across both, so that a second request is refused
 * meanwhile.
 */
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsModel.h"

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Shell/AppLocale.h"

#include <QCoreApplication>

namespace corvella {

namespace {

const char* const doneText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Done.");
const char* const toolErrorText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "The tool reported an error; nothing may have changed.");

} // namespace

DeveloperToolsModel::DeveloperToolsModel(CleanupServices services, CleanupReport& report, QObject* parent)
    : QObject(parent), services_(std::move(services)), report_(report) {}

void DeveloperToolsModel::setDeveloperStatus(DeveloperToolsCleaner::Status status) {
    // An unchanged status sends no signal, so listeners do not rebuild for nothing.
    if (developerStatus_ == status)
        return;
    developerStatus_ = std::move(status);
    emit developerStatusChanged();
}

void DeveloperToolsModel::setRunningDeveloperTool(std::optional<DeveloperTool> tool) {
    if (tool == runningDeveloperTool_)
        return;
    runningDeveloperTool_ = tool;
    emit runningDeveloperToolChanged();
}

void DeveloperToolsModel::checkDeveloperTools(std::function<void()> done) {
    // The job takes its own copy of the cleaner handle and does not touch the model's members from
    // the lane.
    host::runThenDeliver(services_.lane, services_.mainQueue, lifetime_,
                         [tools = services_.developerTools](std::stop_token) { return tools->status(); },
                         [this, done = std::move(done)](DeveloperToolsCleaner::Status status) {
                             setDeveloperStatus(std::move(status));
                             if (done)
                                 done();
                         });
}

void DeveloperToolsModel::run(DeveloperTool tool, std::function<void()> done) {
    // A refused request still calls done, so a caller waiting on it is not left hanging.
    if (runningDeveloperTool_) {
        if (done)
            done();
        return;
    }
    // Set before the job is queued: a second call made before the lane starts already finds a tool
    // running.
    setRunningDeveloperTool(tool);
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [tools = services_.developerTools, tool](std::stop_token) {
            return tool == DeveloperTool::simulators ? tools->deleteUnavailableSimulators()
                                                     : tools->cleanUpHomebrew();
        },
        [this, done = std::move(done)](bool succeeded) mutable {
            // The cleanup models' texts share one translation context.
            report_.setStatusMessage(
                AppLocale::text("corvella::CleanupViewModel", succeeded ? doneText : toolErrorText)
                    .toStdString());
            // The report shows first; the tool counts as running until the new status is in.
            host::runThenDeliver(services_.lane, services_.mainQueue, lifetime_,
                                 [tools = services_.developerTools](std::stop_token) { return tools->status(); },
                                 [this, done = std::move(done)](DeveloperToolsCleaner::Status status) {
                                     // The status goes in before the running tool is cleared, so
                                     // the button does not come back over the old amounts.
                                     setDeveloperStatus(std::move(status));
                                     setRunningDeveloperTool(std::nullopt);
                                     if (done)
                                         done();
                                 });
        });
}

} // namespace corvella
