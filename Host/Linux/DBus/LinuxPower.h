#pragma once

#include "Host/Lifetime.h"
#include "Host/ObserverList.h"
#include "Host/Power.h"

#include "Host/Linux/DBus/BusOnDemand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QSocketNotifier;
class QTimer;

namespace corvella::host {

// Where the Linux power binding reads the machine; tests point it at folders of their own.
struct LinuxPowerFiles {
    std::filesystem::path powerSupplyDirectory = "/sys/class/power_supply";
    std::filesystem::path bootIdFile = "/proc/sys/kernel/random/boot_id";
    std::filesystem::path procStatFile = "/proc/stat";
    // How often the power sources are looked at again while they are observed and either a battery
    // is present (the kernel does not announce every change of its charge) or no device events
    // can be heard.
    double powerSourcePollSeconds = 15.0;
    // Opens a non-blocking descriptor on which the kernel's device events arrive, one datagram
    // each ("ACTION@DEVPATH" then NUL-separated KEY=value lines): a netlink uevent socket by
    // default. Returns -1 where there is none.
    std::function<int()> openDeviceEvents = openKernelDeviceEvents;

    static int openKernelDeviceEvents();
    // Our desktop session's logind id; XDG_SESSION_ID when absent. When it is empty (or
    // XDG_SESSION_ID is not set), logind is asked for the session of this process.
    std::optional<std::string> sessionId;
    // Holds off the X server's own screen saver (and its display power saving) as user input would:
    // the core protocol's ForceScreenSaver(Reset) on the X display of this session. Returns false
    // where there is no X11 display to tell.
    std::function<bool()> resetScreenSaver = resetX11ScreenSaver;
    // How often that is repeated while a display must stay on and no screen saver service holds it.
    double screenSaverResetSeconds = 30.0;
    // How long KDE's PowerDevil is given to list a hold it said yes to (it takes about 5 seconds).
    double powerDevilPatienceSeconds = 12.0;

    static bool resetX11ScreenSaver();
};

namespace detail {
// Receives logind's signals on the system bus.
class LogindSignals final : public QObject {
    Q_OBJECT
public:
    ObserverList<> powerOff;
    ObserverList<> wake;
    // Our desktop session, by id or by object path; whichever is known.
    QString sessionId;
    QString sessionPath;

public slots:
    void onPrepareForShutdown(bool starting);
    void onPrepareForSleep(bool starting);
    // SessionRemoved(s id, o path); taken as a whole message, so its two arguments need no
    // slot signature with a comma, which QtDBus would have to match character for character.
    void onSessionRemoved(const QDBusMessage& message);
};
} // namespace detail

// Power management through the desktop's inhibitors. An assertion keeps the machine from going to
// sleep when the user is idle: the first of these that answers holds it,
// 1. on KDE, PowerDevil's org.freedesktop.PowerManagement.Inhibit on the session bus, under the
//    assertion's name (the portal's hold would reach PowerDevil without any), held until UnInhibit
//    with its cookie;
// 2. the desktop portal's org.freedesktop.portal.Inhibit on the session bus, held until its request
//    object is closed;
// 3. the session manager's org.gnome.SessionManager.Inhibit, held until Uninhibit with its cookie;
// 4. a systemd-logind "idle" inhibitor lock in "block" mode on the system bus, held by the
//    descriptor logind returns and released by closing it.
// The portal and the session manager are asked for what the assertion's kind says: one that lets
// the display sleep holds off suspending (flag 4) and nothing else, so the screen still blanks and
// locks on its schedule; one that keeps the display on also keeps the session from going idle (8).
// logind's "sleep" lock is never taken: in block mode it refuses the suspend the user asks for.
// An assertion that keeps the display on also asks the desktop's screen saver on the session bus
// not to blank the screen (org.freedesktop.ScreenSaver.Inhibit) and, where none answers, holds
// off the X server's own screen saver by resetting it every 30 seconds. A yes is not taken on
// trust where the desktop can tell whether the hold took: GNOME's session manager must then list a
// new inhibitor of those flags (its portal back end passes no application id, which the session
// manager refuses, after the portal has already answered), and logind must list our idle lock.
// PowerDevil lists a hold in its policy agent's ListInhibitions only about 5 seconds after its yes:
// a hold it has not listed within 12 seconds is let go and told through `observeLostAssertions`,
// and PowerDevil is not asked again. A way that
// holds nothing is let go and the next one is asked; when none holds, the assertion is refused
// and `lastRefusal` says why. Power sources come from /sys/class/power_supply (batteries only),
// read again while observed whenever the kernel announces a power-supply device event (a supply
// added, removed or changed), and also every 15 seconds while a battery is present, since not
// every change of its charge is announced, or when no device events can be heard; the boot identity from the
// kernel's boot id (the boot time of /proc/stat when that is missing); wake from logind's PrepareForSleep;
// power-off from logind's PrepareForShutdown, and from its SessionRemoved for our own desktop session (the
// user logged out). logind removes a session once its processes are gone, so the log-out is heard when this
// program outlives the session or runs outside it (a user service, say).
class LinuxPower final : public Power {
public:
    explicit LinuxPower(BusOnDemand systemBus = BusOnDemand::system(), LinuxPowerFiles files = {},
                        BusOnDemand sessionBus = BusOnDemand::session());
    ~LinuxPower() override;

    std::optional<PowerAssertionID> createAssertion(PowerAssertionType type,
                                                    const std::string& name) override;
    void releaseAssertion(PowerAssertionID id) override;
    Refusal lastRefusal() const override { return refusal_; }
    std::optional<std::vector<PowerSourceDescription>> powerSources() const override;
    Subscription observePowerSources(std::function<void()> changed) override;
    std::optional<std::int64_t> bootIdentity() const override;
    Subscription observePowerOff(std::function<void()> poweringOff) override;
    Subscription observeWake(std::function<void()> woke) override;

    // How an assertion is held.
    enum class Inhibitor { powerDevil, portal, sessionManager, logind };
    Subscription observeLostAssertions(std::function<void(PowerAssertionID)> lost) override;
    // Which one holds the assertion `id`; absent when it is not held.
    std::optional<Inhibitor> inhibitorOf(PowerAssertionID id) const;

private:
    void pollPowerSources();
    void readDeviceEvents();
    // Polls only where events do not tell us everything.
    void updatePolling();
    void connectLogindSignals();

    struct Held {
        Inhibitor inhibitor = Inhibitor::logind;
        quint32 powerDevilCookie = 0; // PowerDevil's inhibition
        QString name;                 // the name it was asked for under
        // Until when PowerDevil may take to list it; absent once it is listed.
        std::optional<std::chrono::steady_clock::time_point> confirmBy;
        QString portalRequest;                    // the portal's request object
        quint32 sessionManagerCookie = 0;         // the session manager's inhibition
        int descriptor = -1;                      // logind's lock
        std::optional<quint32> screenSaverCookie; // the screen saver's inhibition, if any
        bool resetsScreenSaver = false;           // the X server's screen saver is held off
    };
    std::optional<Held> inhibit(PowerAssertionType type, const std::string& name);
    void closePortalRequest(const QString& request);
    void uninhibitSessionManager(quint32 cookie);
    bool serviceIsThere(const QString& service);
    // The applications PowerDevil lists inhibitions under; absent when it does not tell.
    std::optional<std::set<QString>> powerDevilListed();
    // Looks whether PowerDevil lists the holds it has not listed yet, while there are any; a hold it
    // has not listed within its patience is let go and told as lost.
    void followPowerDevilHolds();
    void checkPowerDevilHolds();
    // The GNOME session manager's inhibitors that hold at least the `wanted` flags; absent when it
    // does not tell.
    std::optional<std::set<QString>> sessionManagerInhibitors(quint32 wanted);
    // Whether such an inhibitor not in `before` appears within `patienceMs`; true when there is
    // nothing to compare with.
    bool sessionManagerGained(const std::optional<std::set<QString>>& before, quint32 wanted, int patienceMs);
    // Whether logind lists an idle lock of this process under `who`; absent when it does not tell.
    std::optional<bool> logindListsOurIdleLock(const QString& who);
    void holdScreenOn(Held& held, const std::string& name);
    void updateScreenSaverResets();

    BusOnDemand bus_;
    LinuxPowerFiles files_;
    BusOnDemand sessionBus_;
    std::map<PowerAssertionID, Held> held_;
    Refusal refusal_;
    // The portal said yes and held nothing once: not asked again.
    bool portalHoldsNothing_ = false;
    // The same for PowerDevil.
    bool powerDevilHoldsNothing_ = false;
    QTimer* powerDevilChecks_ = nullptr;
    ObserverList<PowerAssertionID> lostObservers_;
    PowerAssertionID nextID_ = 1;
    std::unique_ptr<detail::LogindSignals> signals_;
    bool signalsConnected_ = false;
    ObserverList<> powerSourceObservers_;
    int observerCount_ = 0;
    QTimer* poll_ = nullptr;
    QTimer* screenSaverResets_ = nullptr;
    int deviceEvents_ = -1;
    bool deviceEventsOpened_ = false;
    std::unique_ptr<QSocketNotifier> deviceEventsNotifier_;
    std::optional<std::vector<PowerSourceDescription>> lastSources_;
    Lifetime lifetime_;
};

} // namespace corvella::host
