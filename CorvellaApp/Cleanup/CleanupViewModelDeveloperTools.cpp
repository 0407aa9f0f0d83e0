/*
 * Runs the cleanup of one developer tool at a time and keeps the tools' status current. After a
 * run the outcome is reported first, then the status is read again, and only then is the running
 * mark taken away. Both the commands and the status reads go through runOffMain, and their results
 * are stored in its second function.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "CorvellaApp/Shell/AppLocale.h"

#include <QCoreApplication>

namespace corvella {

namespace {

const char* const doneText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Done.");
const char* const toolErrorText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "The tool reported an error; nothing may have changed.");

} // namespace

void CleanupViewModel::setDeveloperStatus(DeveloperToolsCleaner::Status status) {
    if (developerStatus_ == status)
        return;
    developerStatus_ = std::move(status);
    emit developerStatusChanged();
}

void CleanupViewModel::setRunningDeveloperTool(std::optional<DeveloperTool> tool) {
    if (tool == runningDeveloperTool_)
        return;
    runningDeveloperTool_ = tool;
    emit runningDeveloperToolChanged();
}

void CleanupViewModel::checkDeveloperTools(std::function<void()> done) {
    runOffMain([tools = services_.developerTools] { return tools->status(); },
               [this, done = std::move(done)](DeveloperToolsCleaner::Status status) {
                   setDeveloperStatus(std::move(status));
                   if (done)
                       done();
               });
}

// One mark covers both tools, so a request made while either runs starts nothing and calls done at
// once.
void CleanupViewModel::run(DeveloperTool tool, std::function<void()> done) {
    if (runningDeveloperTool_) {
        if (done)
            done();
        return;
    }
    setRunningDeveloperTool(tool);
    runOffMain(
        [tools = services_.developerTools, tool] {
            // Every value other than simulators leads to the Homebrew cleanup, so a tool added to
            // the enum needs its own branch here.
            return tool == DeveloperTool::simulators ? tools->deleteUnavailableSimulators() : tools->cleanUpHomebrew();
        },
        [this, done = std::move(done)](bool succeeded) mutable {
            setStatusMessage(
                AppLocale::text("corvella::CleanupViewModel", succeeded ? doneText : toolErrorText).toStdString());
            // The report shows first; the tool counts as running until the new status is in.
            runOffMain([tools = services_.developerTools] { return tools->status(); },
                       [this, done = std::move(done)](DeveloperToolsCleaner::Status status) {
                           setDeveloperStatus(std::move(status));
                           // Lowered after the status is stored, so observers that react to the
                           // end of the run already read the new status.
                           setRunningDeveloperTool(std::nullopt);
                           if (done)
                               done();
                       });
        });
}

} // namespace corvella
