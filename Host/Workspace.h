#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace corvella::host {

// One running application.
struct RunningApplication {
    // The process of the application.
    std::int64_t processIdentifier = 0;
    // The application's identifier, when it has one: the bundle identifier where the platform has
    // bundles, the desktop-file identifier without ".desktop" on Linux ("org.gnome.Nautilus").
    std::optional<std::string> bundleIdentifier;
    // The name shown to the user; may be empty.
    std::string localizedName;
    // It shows in the Dock and can come to the front (a regular application, not an agent).
    bool regular = true;
    bool hidden = false;
    // Where the application is installed (its bundle, or its desktop file on Linux); absent when
    // unknown.
    std::optional<std::string> bundleLocation = std::nullopt;

    bool operator==(const RunningApplication&) const = default;
};

// One application installed for the user.
struct InstalledApplication {
    // The application's identifier, as `RunningApplication::bundleIdentifier` gives it (the
    // desktop-file identifier without ".desktop" on Linux).
    std::string identifier;
    // The name shown to the user; may be empty.
    std::string name;
    // The application's icon: a name of the icon theme or an absolute path to a picture; may be
    // empty.
    std::string icon;

    bool operator==(const InstalledApplication&) const = default;
};

// How much of the running applications the platform lets the program see.
enum class RunningApplicationsReach {
    // Every application with a window here, and those the desktop started.
    all,
    // Only those the desktop's launchers or its session bus started: other applications' windows
    // cannot be seen (a Wayland session, whose windows are the compositor's alone).
    launchedOnly,
    // None: the processes cannot be read.
    none,
};

// The installed applications, the running ones of the user's session, and their comings and goings. Main
// thread only; every observer is called on the main thread.
class Workspace {
public:
    using ApplicationObserver = std::function<void(const RunningApplication&)>;

    virtual ~Workspace() = default;

    // The applications running now. While launches or terminations are observed and the platform
    // tells of them as they happen, this is the list kept from those events, not a new look.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The application that has the keyboard focus, when the platform can tell; absent otherwise.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The running application of a process, when that process is one.
    virtual std::optional<RunningApplication> application(std::int64_t processIdentifier) const = 0;

    // How much of the running applications `runningApplications` can tell of here.
    virtual RunningApplicationsReach runningApplicationsReach() const {
        return RunningApplicationsReach::all;
    }
    // Calls `launched` after an application has started.
    virtual Subscription observeLaunches(ApplicationObserver launched) = 0;
    // Calls `terminated` after an application has ended.
    virtual Subscription observeTerminations(ApplicationObserver terminated) = 0;
    // Runs work later, in the order handed over; runs it at once when its time has come.
    using Deferral = std::function<void(std::function<void()>)>;
    // Launches and terminations are told against a first look at every running application, taken
    // when they are first observed. Where that look is costly, it is handed to `defer` instead (as
    // a launch does until its first window is up), and nothing is told until it has run: an
    // application that was running before it is never told as launched because the look came late.
    virtual void deferFirstLook(Deferral defer) { (void)defer; }
    // Calls `activated` after an application has come to the front. Where the platform does not
    // tell, nothing is ever called (the front application can still be asked for).
    virtual Subscription observeActivations(ApplicationObserver activated) {
        (void)activated;
        return {};
    }
    // Whether activations are told: true once `observeActivations` watches the front application
    // for real; false where the platform cannot tell which application comes to the front.
    virtual bool tellsActivations() const { return false; }
    // Calls `changed` each time `tellsActivations` may have changed once activations are observed:
    // a window manager that starts after the program, or publishes late that it keeps the active
    // window, tells from then on. Nothing is ever called where it cannot change.
    virtual Subscription observeTellsActivations(std::function<void()> changed) {
        (void)changed;
        return {};
    }
    // Whether every application that comes to the front is told through `observeActivations`, so
    // that nobody needs to look at `frontmostApplication` over and over to learn them: also where
    // the front is never known at all (no window manager keeps it), since then nothing comes to it.
    virtual bool tellsEveryFrontChange() const { return tellsActivations(); }

    // The applications installed for the user that the desktop offers to start, in the order of
    // their identifiers.
    virtual std::vector<InstalledApplication> installedApplications() const = 0;
    // The installed application of that identifier, also one the desktop does not offer to
    // start; absent when none is installed.
    virtual std::optional<InstalledApplication> installedApplication(const std::string& identifier) const = 0;

    // Asks the application of that process to hide its windows. Fails when it cannot be asked
    // (where the platform has no such request).
    virtual Done<std::error_code> hide(std::int64_t processIdentifier) {
        (void)processIdentifier;
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "applications cannot be asked to hide here"};
    }

    // Shows the file or folder at the absolute `path` in the desktop's file manager, selected
    // where the file manager can do that, otherwise by opening the folder that holds it. Fails
    // when nothing could be shown. May block for a few seconds while the file manager starts.
    virtual Done<std::error_code> revealInFileManager(const std::string& path) = 0;
    // Opens the folder at the absolute `path` in the desktop's file manager, showing what it
    // holds. Fails when nothing could be shown. May block for a few seconds while the file manager
    // starts.
    virtual Done<std::error_code> openFolder(const std::string& path) = 0;
};

} // namespace corvella::host
