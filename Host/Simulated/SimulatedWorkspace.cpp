/*
 * Keeps the running applications in one list that launch and quit change, and tells observers of
 * each kind of event through a list of their own. The stored state changes before observers are
 * told, so one that asks back sees the new state. The front application is held only as a process
 * identifier, 0 for none, and is looked up again each time it is asked for.
 */
#include "Host/Simulated/SimulatedWorkspace.h"

#include "Host/FileFailure.h"

#include <cerrno>

#include <algorithm>

namespace corvella::host {

std::vector<InstalledApplication> SimulatedWorkspace::installedApplications() const {
    // Sorts a copy, so installed keeps the order the test gave it. The sort is stable: entries
    // with equal identifiers stay in their given order.
    std::vector<InstalledApplication> sorted = installed;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const InstalledApplication& a, const InstalledApplication& b) {
                         return a.identifier < b.identifier;
                     });
    return sorted;
}

std::optional<InstalledApplication>
SimulatedWorkspace::installedApplication(const std::string& identifier) const {
    // With duplicate identifiers the first entry in installed wins.
    const auto found = std::find_if(installed.begin(), installed.end(), [&](const InstalledApplication& app) {
        return app.identifier == identifier;
    });
    return found == installed.end() ? std::nullopt : std::optional(*found);
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() const {
    // Only this method counts; lookups by process and the front application read running_ directly
    // and leave the count alone.
    ++queries_;
    return running_;
}

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() const {
    // Also absent when front_ names a process that is not running, since the lookup then finds
    // nothing.
    return front_ == 0 || !frontKnown ? std::nullopt : application(front_);
}

std::optional<RunningApplication> SimulatedWorkspace::application(std::int64_t processIdentifier) const {
    const auto found = std::find_if(running_.begin(), running_.end(), [&](const RunningApplication& app) {
        return app.processIdentifier == processIdentifier;
    });
    return found == running_.end() ? std::nullopt : std::optional(*found);
}

namespace {

// Turns the test's success flag into a result; the failure message names the path.
Done<std::error_code> shown(bool succeeds, const std::string& path) {
    if (succeeds)
        return done;
    return Failed<std::error_code>{std::make_error_code(std::errc::operation_not_supported),
                                   "no file manager showed " + path};
}

} // namespace

Done<std::error_code> SimulatedWorkspace::revealInFileManager(const std::string& path) {
    // Recorded before the outcome is known, so failed requests are listed too. openFolder records
    // nothing.
    revealedPaths.push_back(path);
    return shown(revealSucceeds, path);
}

Done<std::error_code> SimulatedWorkspace::openFolder(const std::string& path) {
    return shown(revealSucceeds, path);
}

Subscription SimulatedWorkspace::observeLaunches(ApplicationObserver launched) {
    return launches_.add(std::move(launched));
}

Subscription SimulatedWorkspace::observeTerminations(ApplicationObserver terminated) {
    return terminations_.add(std::move(terminated));
}

Subscription SimulatedWorkspace::observeActivations(ApplicationObserver activated) {
    return activations_.add(std::move(activated));
}

Subscription SimulatedWorkspace::observeTellsActivations(std::function<void()> changed) {
    return tellsActivationsChanged_.add(std::move(changed));
}

void SimulatedWorkspace::tellActivations(bool told) {
    activationsTold = told;
    // Observers are told even when the value is the same as before.
    tellsActivationsChanged_.notify();
}

Done<std::error_code> SimulatedWorkspace::hide(std::int64_t processIdentifier) {
    // The request is kept even when no such process runs and the call fails with ESRCH.
    hideRequests.push_back(processIdentifier);
    RunningApplication* app = running(processIdentifier);
    if (!app)
        return fileFailure(ESRCH, "hiding process " + std::to_string(processIdentifier));
    app->hidden = true;
    return done;
}

// The pointer leads into running_, so a later launch or quit can invalidate it; fetch it again
// after either.
RunningApplication* SimulatedWorkspace::running(std::int64_t processIdentifier) {
    const auto found = std::find_if(running_.begin(), running_.end(), [&](const RunningApplication& app) {
        return app.processIdentifier == processIdentifier;
    });
    return found == running_.end() ? nullptr : &*found;
}

void SimulatedWorkspace::activate(std::int64_t processIdentifier) {
    // Set even when no such process runs; then no observer is told and frontmostApplication
    // answers nothing.
    front_ = processIdentifier;
    if (const auto app = application(processIdentifier))
        activations_.notify(*app);
}

RunningApplication SimulatedWorkspace::launch(const std::string& bundleIdentifier, const std::string& name) {
    // Identifiers count up from 1000 and are not reused after a quit: the first launch gets 1000,
    // the next 1001. An empty name falls back to the bundle identifier. Observers get this local
    // copy, which stays valid if one of them launches another application and running_ moves its
    // elements.
    RunningApplication app{nextPid_++, bundleIdentifier, name.empty() ? bundleIdentifier : name};
    running_.push_back(app);
    launches_.notify(app);
    return app;
}

void SimulatedWorkspace::quit(const std::string& bundleIdentifier) {
    // Ended applications are collected and erased first and announced afterwards, so an observer
    // may launch or quit applications without disturbing a walk over running_.
    std::vector<RunningApplication> ended;
    std::erase_if(running_, [&](const RunningApplication& app) {
        if (app.bundleIdentifier != bundleIdentifier)
            return false;
        ended.push_back(app);
        return true;
    });
    for (const RunningApplication& app : ended) {
        // Losing the front application leaves none in front; no other takes its place and no
        // activation is announced.
        if (app.processIdentifier == front_)
            front_ = 0;
        terminations_.notify(app);
    }
}

} // namespace corvella::host
