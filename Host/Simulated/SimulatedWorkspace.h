#pragma once

#include "Host/ObserverList.h"
#include "Host/Workspace.h"

#include <string>
#include <vector>

namespace corvella::host {

// A desktop of applications that the test installs, launches, quits and brings to the front. It
// counts how often the program asked for the running applications.
class SimulatedWorkspace final : public Workspace {
public:
    // The applications of `installed`, in the order of their identifiers.
    std::vector<InstalledApplication> installedApplications() const override;
    std::optional<InstalledApplication> installedApplication(const std::string& identifier) const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> application(std::int64_t processIdentifier) const override;
    Subscription observeLaunches(ApplicationObserver launched) override;
    Subscription observeTerminations(ApplicationObserver terminated) override;
    Subscription observeActivations(ApplicationObserver activated) override;
    bool tellsActivations() const override { return activationsTold; }
    bool tellsEveryFrontChange() const override { return activationsTold || !frontKnown; }
    Subscription observeTellsActivations(std::function<void()> changed) override;
    RunningApplicationsReach runningApplicationsReach() const override { return reach; }
    // Sets `activationsTold` and tells the observers of it, as a window manager that starts late.
    void tellActivations(bool told);
    // Records the path and answers `revealSucceeds`.
    Done<std::error_code> revealInFileManager(const std::string& path) override;
    // Answers `revealSucceeds`.
    Done<std::error_code> openFolder(const std::string& path) override;

    // Starts an application with a new process identifier and tells the observers; returns it.
    RunningApplication launch(const std::string& bundleIdentifier, const std::string& name = {});
    // Ends every running application with that identifier and tells the observers of each.
    void quit(const std::string& bundleIdentifier);
    // Makes the application of that process the front one and tells the observers of
    // activations; 0 leaves no front application.
    void activate(std::int64_t processIdentifier);
    // Hides the application of that process and records the request.
    Done<std::error_code> hide(std::int64_t processIdentifier) override;
    // The running application of that process, to change its facts; null when none runs.
    RunningApplication* running(std::int64_t processIdentifier);

    // The processes the program asked to hide, oldest first.
    std::vector<std::int64_t> hideRequests;

    int runningApplicationsQueries() const { return queries_; }

    // The installed applications, in any order.
    std::vector<InstalledApplication> installed;

    // The paths the program asked to be shown in the file manager, oldest first.
    std::vector<std::string> revealedPaths;
    bool revealSucceeds = true;
    // False plays a desktop that cannot tell which application is in front.
    bool activationsTold = true;
    // How much of the running applications this desktop lets the program see.
    RunningApplicationsReach reach = RunningApplicationsReach::all;
    // False plays a desktop where no application is ever in front (no window manager keeps it).
    bool frontKnown = true;

private:
    std::vector<RunningApplication> running_;
    std::int64_t nextPid_ = 1000;
    std::int64_t front_ = 0;
    mutable int queries_ = 0;
    ObserverList<RunningApplication> launches_;
    ObserverList<RunningApplication> terminations_;
    ObserverList<RunningApplication> activations_;
    ObserverList<> tellsActivationsChanged_;
};

} // namespace corvella::host
