/*
 * Keeps a list of process ids ordered by last use and answers questions about it against the
 * applications running at that moment. start() subscribes to the workspace, whose activations move
 * an id to the front and whose terminations remove it, and then seeds the list from the windows on
 * screen. nextApp() and appsByRecency() hand the list and a fresh snapshot to ActivationOrder,
 * which answers with indexes into that snapshot.
 */
#include "CorvellaApp/Windows/AppActivationHistory.h"

#include "CorvellaCore/Dock/ActivationOrder.h"
#include "Host/Host.h"

#include <algorithm>
#include <limits>

namespace corvella {

namespace {

// The workspace gives 64-bit ids while the order holds 32-bit ones; unchecked, 4294967301 would
// narrow to 5 and stand for another process.
bool fitsPid(std::int64_t pid) {
    return pid >= std::numeric_limits<std::int32_t>::min() && pid <= std::numeric_limits<std::int32_t>::max();
}

// Yields one entry per application in the same order, even where the id does not fit (pid 0, not
// regular), because the resulting indexes are applied to `running` itself.
std::vector<ActivationOrder::AppFacts> factsOf(const std::vector<host::RunningApplication>& running) {
    std::vector<ActivationOrder::AppFacts> facts;
    facts.reserve(running.size());
    for (const host::RunningApplication& app : running) {
        facts.push_back({
            .pid = fitsPid(app.processIdentifier) ? static_cast<std::int32_t>(app.processIdentifier) : 0,
            .regular = app.regular && fitsPid(app.processIdentifier),
            .hidden = app.hidden,
            .terminated = false,
            .isFileManager = app.bundleIdentifier == ActivationOrder::fileManagerIdentifier,
        });
    }
    return facts;
}

} // namespace

AppActivationHistory::AppActivationHistory(Dependencies dependencies) : dependencies_(dependencies) {}

void AppActivationHistory::start(const host::Workspace::Deferral& defer) {
    if (started_)
        return;
    started_ = true;
    // Observing begins before the seeding, so an activation that arrives while a deferred seeding
    // waits is not lost.
    observers_.push_back(dependencies_.workspace.observeActivations(
        [this](const host::RunningApplication& app) { moveToFront(app.processIdentifier); }));
    observers_.push_back(
        dependencies_.workspace.observeTerminations([this](const host::RunningApplication& app) {
            if (fitsPid(app.processIdentifier))
                ActivationOrder::remove(order_, static_cast<std::int32_t>(app.processIdentifier));
        }));
    if (!defer) {
        seedFromScreen();
        return;
    }
    defer(lifetime_.guard([this] { seedFromScreen(); }));
}

void AppActivationHistory::seedFromScreen() {
    // Without a list the order stays as it is, and start() does not try again.
    const std::optional<PropertyValue> windows = dependencies_.windowServer.windowList(
        host::WindowServer::optionOnScreenOnly | host::WindowServer::excludeDesktopElements, 0);
    if (!windows)
        return;
    // Activations seen since the start are more recent than any window's place on screen.
    for (const std::int32_t pid : ActivationOrder::onScreenOrder(*windows))
        if (std::find(order_.begin(), order_.end(), pid) == order_.end())
            order_.push_back(pid);
}

// An id that does not fit is ignored, so the order holds only ids that survive the narrowing.
void AppActivationHistory::moveToFront(std::int64_t pid) {
    if (fitsPid(pid))
        ActivationOrder::moveToFront(order_, static_cast<std::int32_t>(pid));
}

std::optional<host::RunningApplication> AppActivationHistory::nextApp(std::int32_t excluding) const {
    // The index is valid for this snapshot only, so the facts and the result must both come from
    // it.
    const std::vector<host::RunningApplication> running = dependencies_.workspace.runningApplications();
    const std::optional<std::size_t> index =
        ActivationOrder::nextApp(order_, excluding, dependencies_.processes.ownProcessId(), factsOf(running));
    if (!index)
        return std::nullopt;
    return running[*index];
}

std::vector<host::RunningApplication> AppActivationHistory::appsByRecency() const {
    const std::vector<host::RunningApplication> running = dependencies_.workspace.runningApplications();
    std::vector<host::RunningApplication> sorted;
    for (const std::size_t index :
         ActivationOrder::byRecency(order_, dependencies_.processes.ownProcessId(), factsOf(running)))
        sorted.push_back(running[index]);
    return sorted;
}

} // namespace corvella
