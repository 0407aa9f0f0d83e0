#pragma once

#include "Host/ObserverList.h"
#include "Host/Power.h"

#include "Host/Linux/BusOnDemand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// Power management through systemd-logind on the system bus. An assertion is a logind inhibitor
// lock in "block" mode, held by the descriptor logind returns and released by closing it: "sleep"
// while the display may sleep, "sleep:idle" while it must stay on (a display kept on keeps the
// machine awake too). For a display kept on, the desktop's screen saver on the session bus is
// also asked not to blank the screen (org.freedesktop.ScreenSaver.Inhibit) where one answers;
// that part is a courtesy to desktops that do not follow logind's idle lock. Without a system bus
// or logind, every assertion is refused. Power sources come from /sys/class/power_supply (batteries only),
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
    std::optional<std::vector<PowerSourceDescription>> powerSources() const override;
    Subscription observePowerSources(std::function<void()> changed) override;
    std::optional<std::int64_t> bootIdentity() const override;
    Subscription observePowerOff(std::function<void()> poweringOff) override;
    Subscription observeWake(std::function<void()> woke) override;

    // The logind inhibitor kinds of an assertion type: "sleep", or "sleep:idle".
    static const char* inhibitorKind(PowerAssertionType type);

private:
    void pollPowerSources();
    void readDeviceEvents();
    // Polls only where events do not tell us everything.
    void updatePolling();
    void connectLogindSignals();

    struct Held {
        int descriptor;                           // the logind inhibitor
        std::optional<quint32> screenSaverCookie; // the screen saver's inhibition, if any
    };

    BusOnDemand bus_;
    LinuxPowerFiles files_;
    BusOnDemand sessionBus_;
    std::map<PowerAssertionID, Held> held_;
    PowerAssertionID nextID_ = 1;
    std::unique_ptr<detail::LogindSignals> signals_;
    bool signalsConnected_ = false;
    ObserverList<> powerSourceObservers_;
    std::shared_ptr<int> observerCount_ = std::make_shared<int>(0);
    QTimer* poll_ = nullptr;
    int deviceEvents_ = -1;
    bool deviceEventsOpened_ = false;
    std::unique_ptr<QSocketNotifier> deviceEventsNotifier_;
    std::optional<std::vector<PowerSourceDescription>> lastSources_;
};

} // namespace corvella::host
