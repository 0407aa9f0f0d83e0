#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"
#include "Host/Subscription.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

class SettingsSource;

namespace host {
class Clock;
class Log;
class Power;
class ProcessSignals;
class Workspace;
struct RunningApplication;
} // namespace host

// Idle quitting: an application the user gave an idle time (the "quit unused apps" rules) is asked
// to quit, the normal way, once it has gone unused that long. An application is in use while it is
// in front; its idle time starts when it launches or leaves the front, and for the applications
// already running when this starts, at the start. An application asked once is not asked again
// until it has been in front or has ended, so a refusal (unsaved work) is respected. It is never
// forced, and the application in front is never asked.
//
// One wait runs at a time, ending at the earliest moment a rule can fall due. Times are taken on
// the clock that keeps counting while the computer sleeps, and the wait is set again on wake, so a
// deadline passed asleep is met at wake. Where the desktop cannot tell which application is in
// front, idle quitting stays off; where it comes to tell later (a window manager that starts
// after the program), idle quitting starts then. Main thread only.
class IdleQuitController {
public:
    struct Dependencies {
        // Where the rules are read, at every decision.
        SettingsSource& settings;
        host::Workspace& workspace;
        host::ProcessSignals& processSignals;
        host::Power& power;
        host::Clock& clock;
        host::MainQueue& mainQueue;
        host::Log& log;
    };

    explicit IdleQuitController(Dependencies dependencies);
    ~IdleQuitController();
    IdleQuitController(const IdleQuitController&) = delete;
    IdleQuitController& operator=(const IdleQuitController&) = delete;

    // When the first look at the applications running is taken.
    enum class FirstLook {
        now,
        // At `lookAtRunningApps()`, which the launch calls once the main window is up.
        onRequest,
    };

    // Notes the applications running now, follows their comings, goings and changes of front, and
    // the settings, and sets the first wait. A second call does nothing. With
    // `FirstLook::onRequest`, the look at the applications running (whose idle time still starts
    // at this call) waits for `lookAtRunningApps()`; comings, goings and changes of front are
    // followed from the start.
    void start(FirstLook firstLook = FirstLook::now);
    // Takes the look at the applications running that a start left for later; nothing when none
    // is left (also when the desktop told late which application is in front: the look was taken
    // then).
    void lookAtRunningApps();

    // False when the desktop cannot tell which application is in front (no idle quitting then).
    bool isAvailable() const { return available_; }
    // Whether a wait is pending.
    bool isWaiting() const { return wait_.isValid() && !wait_.isCancelled(); }

private:
    Date now() const;
    std::set<std::string> runningIDs() const;
    // Catches up with a change of front that the desktop did not report (focus to no application).
    void followFront();
    // Follows launches, ends, wakes and the settings, and notes the applications running.
    void begin(FirstLook firstLook);
    void noteRunning(Date started);
    void activated(const host::RunningApplication& app);
    void schedule();
    void quitDueApps();

    Dependencies dependencies_;
    bool started_ = false;
    bool available_ = false;
    // Last use of each application, on the clock that counts through sleep.
    std::map<std::string, Date> lastUsed_;
    // Applications asked to quit and neither in front nor ended since.
    std::set<std::string> asked_;
    // The application in front as last seen.
    std::optional<std::string> front_;
    host::TaskHandle wait_;
    std::vector<host::Subscription> subscriptions_;
    // While the desktop does not tell the front application yet: waits until it does.
    host::Subscription tellsActivationsChanged_;
    // The start of the idle time of the applications running, while their look waits.
    std::optional<Date> lookStarted_;
    host::Lifetime lifetime_;
};

} // namespace corvella
