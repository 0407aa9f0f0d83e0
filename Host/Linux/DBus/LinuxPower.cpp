/*
 * Keeps the machine or its screen awake through the desktop service that takes the request, and
 * reports batteries, the boot's identity, wake-ups and the end of the session. createAssertion
 * tries PowerDevil, the portal, the session manager and logind in that order and stores the first
 * hold that takes in held_; releaseAssertion undoes it the same way. A PowerDevil hold is
 * provisional until a timer finds it listed. Battery changes come from kernel device events and a
 * poll, which both lead to a comparison with lastSources_. The logind signals are connected when
 * wake or power-off is first observed. Service calls block up to their timeouts.
 */
#include "Host/Linux/DBus/LinuxPower.h"

#include "CorvellaCore/System/BatteryCharge.h"
#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/X11/LinuxX11Connection.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace corvella::host {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString inhibitWhy = QStringLiteral("A keep-awake session or a listed application is running");
// Bounds how long a blocking call to logind can hold up its caller; the other timeouts below do
// the same for their services.
constexpr int inhibitTimeoutMs = 5000;
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int screenSaverTimeoutMs = 2000;
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString portalRequest = QStringLiteral("org.freedesktop.portal.Request");
// The portal may be started on demand by the first call.
constexpr int portalTimeoutMs = 5000;
// KDE's power management (PowerDevil): its freedesktop Inhibit interface holds off suspending under
// our own name, and its policy agent lists the inhibitions it holds, each about 5 seconds after it
// was asked for.
const QString powerDevilService = QStringLiteral("org.freedesktop.PowerManagement");
const QString powerDevilInhibitPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString powerDevilInhibit = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");
const QString policyAgentService = QStringLiteral("org.kde.Solid.PowerManagement");
const QString policyAgentPath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
const QString policyAgent = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
constexpr int powerDevilTimeoutMs = 2000;
// How often PowerDevil's list is read while a hold waits to be confirmed.
constexpr int powerDevilCheckMs = 500;
const QString sessionManagerService = QStringLiteral("org.gnome.SessionManager");
const QString sessionManagerPath = QStringLiteral("/org/gnome/SessionManager");
const QString sessionManagerInhibitor = QStringLiteral("org.gnome.SessionManager.Inhibitor");
// How long the portal's desktop back end is given to pass an inhibition on to the session manager.
constexpr int portalPatienceMs = 1500;
constexpr int sessionManagerTimeoutMs = 2000;
// The inhibit flags of the portal and of the session manager: 4 holds off suspending (the automatic
// suspend of an idle session), 8 keeps the session from being marked idle, so the screen neither
// blanks nor locks. An assertion holds only what its kind says.
constexpr quint32 suspendFlag = 4;
constexpr quint32 idleFlag = 8;
// Keeping the display on gives 4 | 8 = 12; the other kind gives 4, so the screen may still blank
// and lock.
constexpr quint32 inhibitFlags(PowerAssertionType type) {
    return type == PowerAssertionType::preventUserIdleDisplaySleep ? suspendFlag | idleFlag : suspendFlag;
}

// The first line of a small file, without its line end; absent when it cannot be read.
std::optional<std::string> firstLine(const std::filesystem::path& path) {
    const std::optional<std::string> text = KernelFile::read(path);
    if (!text)
        return std::nullopt;
    // Without a line end, find gives npos and substr takes the whole text. An empty file gives an
    // empty string, which is not the same as absent.
    std::string line = text->substr(0, text->find('\n'));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// One battery of /sys/class/power_supply, or absent for any other kind of supply. Its counters are
// read by the same rules as the system monitor's (`batteryCounters`).
std::optional<PowerSourceDescription> describe(const std::filesystem::path& supply) {
    // An absent line compares unequal to the text, so a supply whose type cannot be read is passed
    // over too.
    if (firstLine(supply / "type") != "Battery")
        return std::nullopt;
    PowerSourceDescription source;
    source.name = supply.filename().string();
    // A battery of a mouse or a keyboard reports the scope "Device"; the machine's own reports
    // "System" or nothing.
    source.type = firstLine(supply / "scope") == "Device"
                      ? std::string("DeviceBattery")
                      : std::string(PowerSourceDescription::internalBatteryType);
    PowerSupplyFiles files;
    // Files that cannot be read are left out of the map. If batteryCounters makes nothing of the
    // rest, the battery is still listed, with its capacities left unset here.
    for (const std::string_view name : powerSupplyChargeFiles) {
        if (std::optional<std::string> text = firstLine(supply / name))
            files.emplace(name, std::move(*text));
    }
    if (const std::optional<BatteryCounters> counters = batteryCounters(files)) {
        source.currentCapacity = counters->now;
        source.maxCapacity = counters->full;
    }
    // Any status but "Discharging" counts as mains power, so "Full" and "Not charging" do as well.
    // Without a readable status the state is left as it was constructed.
    if (const auto status = firstLine(supply / "status")) {
        source.powerSourceState =
            std::string(*status == "Discharging" ? PowerSourceDescription::batteryPowerState
                                                 : PowerSourceDescription::acPowerState);
    }
    return source;
}

// The first 15 hexadecimal digits of the kernel's boot id: a positive number unique to this boot.
std::optional<std::int64_t> fromBootId(const std::filesystem::path& file) {
    const std::optional<std::string> text = firstLine(file);
    if (!text)
        return std::nullopt;
    std::string digits;
    for (char c : *text) {
        if (c == '-')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        digits += c;
    }
    // A boot id is a UUID: 36 characters, of which 4 are dashes, leave 32 digits. Any other length
    // is refused.
    if (digits.size() != 32)
        return std::nullopt;
    std::int64_t value = 0;
    // Fifteen hexadecimal digits are 60 bits, which fit a signed 64-bit number without touching
    // its sign; all 32 would overflow it.
    std::from_chars(digits.data(), digits.data() + 15, value, 16);
    return value;
}

// The "btime" line of /proc/stat: the boot time in seconds since 1970.
std::optional<std::int64_t> fromProcStat(const std::filesystem::path& file) {
    // A file that cannot be read becomes an empty text, so the loop finds no line and the result
    // is absent.
    std::istringstream in(KernelFile::read(file).value_or(std::string()));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("btime ", 0) != 0)
            continue;
        std::int64_t value = 0;
        // Skips the six characters of "btime ", so "btime 1700000000" gives 1700000000. The number
        // must be positive and reach to the line's end.
        const char* first = line.data() + 6;
        const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
        if (error == std::errc() && end == line.data() + line.size() && value > 0)
            return value;
        // A malformed btime line ends the search; later lines are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether one device event concerns a power supply. Any event that does only leads to a fresh
// read of the folder, so a message that merely looks like one costs a read and no more.
bool isPowerSupplyEvent(std::string_view message) {
    // A device event is a run of strings separated by NUL bytes. A whole string must equal the
    // key, so a longer subsystem name that starts the same way does not match.
    constexpr std::string_view key = "SUBSYSTEM=power_supply";
    std::size_t start = 0;
    while (start < message.size()) {
        // The last string may lack its NUL; find then gives npos, and the minimum keeps the end
        // within the message.
        const std::size_t end = std::min(message.find('\0', start), message.size());
        if (message.substr(start, end - start) == key)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

// Returns a descriptor the caller must close, or -1. It is non-blocking because the reader goes on
// until nothing is left.
int LinuxPowerFiles::openKernelDeviceEvents() {
    const int descriptor =
        ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (descriptor < 0)
        return -1;
    // The port id stays zero, which lets the kernel assign one to the socket.
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's own announcements
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

namespace detail {
void LogindSignals::onPrepareForShutdown(bool starting) {
    // logind sends true before shutting down and false when that is over or called off, so only
    // true is passed on.
    if (starting)
        powerOff.notify();
}
void LogindSignals::onPrepareForSleep(bool starting) {
    // logind sends true before sleeping and false after resuming; only the latter is a wake-up.
    if (!starting)
        wake.notify();
}
void LogindSignals::onSessionRemoved(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signal carries the session's id and its object path; a shorter message is ignored.
    if (arguments.size() < 2)
        return;
    const QString id = arguments[0].toString();
    const QString path = qvariant_cast<QDBusObjectPath>(arguments[1]).path();
    // connectLogindSignals fills in the id or the path. The checks for emptiness keep the one left
    // unset from matching anything.
    if ((!sessionId.isEmpty() && id == sessionId) || (!sessionPath.isEmpty() && path == sessionPath))
        powerOff.notify();
}
} // namespace detail

// Connects to no logind signal yet; the first observer of wake or power-off brings that about.
LinuxPower::LinuxPower(BusOnDemand systemBus, LinuxPowerFiles files, BusOnDemand sessionBus)
    : bus_(std::move(systemBus)), files_(std::move(files)), sessionBus_(std::move(sessionBus)),
      signals_(std::make_unique<detail::LogindSignals>()) {}

LinuxPower::~LinuxPower() {
    // releaseAssertion erases the entry from held_, so the first one is taken until none is left
    // instead of iterating over a changing map.
    while (!held_.empty())
        releaseAssertion(held_.begin()->first);
    if (signalsConnected_) {
        bus_.get().disconnect(logindService, logindPath, logindManager, QStringLiteral("PrepareForShutdown"),
                              signals_.get(), SLOT(onPrepareForShutdown(bool)));
        bus_.get().disconnect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"),
                              signals_.get(), SLOT(onPrepareForSleep(bool)));
        bus_.get().disconnect(logindService, logindPath, logindManager, QStringLiteral("SessionRemoved"),
                              signals_.get(), SLOT(onSessionRemoved(QDBusMessage)));
    }
    // The notifier watches the descriptor, so it has to go before the descriptor is closed.
    deviceEventsNotifier_.reset();
    if (deviceEvents_ >= 0)
        ::close(deviceEvents_);
    // The timers have no QObject parent and are deleted by hand. screenSaverResets_ is usually
    // null by now, because releasing the last hold that needs it deletes it and resets the
    // pointer.
    delete poll_;
    delete screenSaverResets_;
    delete powerDevilChecks_;
}

bool LinuxPowerFiles::resetX11ScreenSaver() {
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return false;
    xcb_force_screen_saver(shared->get(), XCB_SCREEN_SAVER_RESET);
    // XCB only queues the request. The connection's state is asked for after the sync, so that a
    // connection lost by then counts as a failure.
    shared->sync();
    return !shared->isBroken();
}

std::optional<LinuxPower::Inhibitor> LinuxPower::inhibitorOf(PowerAssertionID id) const {
    const auto found = held_.find(id);
    if (found == held_.end())
        return std::nullopt;
    return found->second.inhibitor;
}

namespace {

// Whether a call's failure came from a service that is there (it refused) rather than from no
// service at all.
bool answered(const QDBusError& error) {
    // These errors mean that nobody answered. Others, such as a denied access, come from a service
    // that is there, and inhibit then reports a refusal and not a lack of services.
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::UnknownObject:
        return false;
    default:
        return true;
    }
}

std::string describe(const char* way, const QDBusError& error) {
    return std::string(way) + ": " + error.message().toStdString();
}

} // namespace

bool LinuxPower::serviceIsThere(const QString& service) {
    QDBusConnection bus = sessionBus_.get();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asks only whether the name has an owner now; the question does not start a service that
    // could be activated on demand.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(service);
    return registered.isValid() && registered.value();
}

// The names of the applications that PowerDevil lists. Absent means the list could not be read,
// whereas an empty set means it holds nothing; checkPowerDevilHolds treats the two in opposite
// ways.
std::optional<std::set<QString>> LinuxPower::powerDevilListed() {
    const QDBusMessage list = QDBusMessage::createMethodCall(policyAgentService, policyAgentPath, policyAgent,
                                                             QStringLiteral("ListInhibitions"));
    const QDBusMessage reply = sessionBus_.get().call(list, QDBus::Block, powerDevilTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().at(0).canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument inhibitions = reply.arguments().at(0).value<QDBusArgument>();
    // The list is read as pairs of strings, so an answer of any other shape is turned down before
    // it is taken apart.
    if (inhibitions.currentSignature() != QStringLiteral("a(ss)"))
        return std::nullopt;
    std::set<QString> applications;
    inhibitions.beginArray();
    while (!inhibitions.atEnd()) {
        QString application, reason;
        inhibitions.beginStructure();
        inhibitions >> application >> reason;
        inhibitions.endStructure();
        applications.insert(application);
    }
    inhibitions.endArray();
    return applications;
}

void LinuxPower::checkPowerDevilHolds() {
    // Lost holds are collected first and released after the loop, since releaseAssertion erases
    // from the map being walked.
    std::vector<PowerAssertionID> lost;
    bool waiting = false;
    const auto now = std::chrono::steady_clock::now();
    const auto waits = [](const auto& entry) {
        return entry.second.inhibitor == Inhibitor::powerDevil && entry.second.confirmBy.has_value();
    };
    // Asked once for all the holds that wait.
    const std::optional<std::set<QString>> listed =
        std::any_of(held_.begin(), held_.end(), waits) ? powerDevilListed() : std::nullopt;
    for (auto& entry : held_) {
        if (!waits(entry))
            continue;
        auto& [id, held] = entry;
        // A list that cannot be read leaves PowerDevil's yes as the answer.
        if (!listed || listed->contains(held.name))
            held.confirmBy.reset();
        else if (now >= *held.confirmBy)
            lost.push_back(id);
        else
            waiting = true;
    }
    // Once each hold is confirmed or lost there is nothing left to check; the timer is kept for
    // the next PowerDevil hold.
    if (!waiting && powerDevilChecks_)
        powerDevilChecks_->stop();
    for (const PowerAssertionID id : lost) {
        // PowerDevil said yes and gave a cookie, so the cookie is handed back even though the hold
        // is not listed.
        releaseAssertion(id);
        // It will not do better next time in this session: the next hold goes to the next way.
        powerDevilHoldsNothing_ = true;
        // The flag and the reason are set before the observers are told, so one that asks for a
        // new assertion at once is not sent to PowerDevil again.
        refusal_.kind = PowerRefusal::refused;
        refusal_.detail = "PowerDevil: answered, but lists no inhibition of ours";
        lostObservers_.notify(id);
    }
}

void LinuxPower::followPowerDevilHolds() {
    if (!powerDevilChecks_) {
        powerDevilChecks_ = new QTimer();
        powerDevilChecks_->setInterval(powerDevilCheckMs);
        QObject::connect(powerDevilChecks_, &QTimer::timeout, [this] { checkPowerDevilHolds(); });
    }
    // Starting a running timer would begin its interval anew and put off the check for the holds
    // already waiting.
    if (!powerDevilChecks_->isActive())
        powerDevilChecks_->start();
}

Subscription LinuxPower::observeLostAssertions(std::function<void(PowerAssertionID)> lost) {
    return lostObservers_.add(std::move(lost));
}

// The object paths of the session manager's inhibitors that hold at least the wanted flags, or
// absent when the list cannot be had. inhibit takes this set before a request, and
// sessionManagerGained compares it with the set afterwards.
std::optional<std::set<QString>> LinuxPower::sessionManagerInhibitors(quint32 wanted) {
    QDBusConnection bus = sessionBus_.get();
    const QDBusMessage list = QDBusMessage::createMethodCall(sessionManagerService, sessionManagerPath,
                                                             sessionManagerService, QStringLiteral("GetInhibitors"));
    const QDBusReply<QList<QDBusObjectPath>> paths = bus.call(list, QDBus::Block, sessionManagerTimeoutMs);
    if (!paths.isValid())
        return std::nullopt;
    std::set<QString> holding;
    for (const QDBusObjectPath& path : paths.value()) {
        const QDBusMessage flags = QDBusMessage::createMethodCall(
            sessionManagerService, path.path(), sessionManagerInhibitor, QStringLiteral("GetFlags"));
        const QDBusReply<quint32> reply = bus.call(flags, QDBus::Block, sessionManagerTimeoutMs);
        // All wanted bits must be set: with 12 wanted, an inhibitor with flags 4 does not count,
        // while with 4 wanted one with 12 does. An inhibitor that no longer answers is left out.
        if (reply.isValid() && (reply.value() & wanted) == wanted)
            holding.insert(path.path());
    }
    return holding;
}

// Tells whether a request took, by looking for an inhibitor path that was not in the set taken
// before it. The thread is blocked while it waits, up to about patienceMs plus the time of the
// calls.
bool LinuxPower::sessionManagerGained(const std::optional<std::set<QString>>& before, quint32 wanted,
                                      int patienceMs) {
    // Without a list to compare with, the service's yes is all there is to go by.
    if (!before)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    for (;;) {
        const std::optional<std::set<QString>> now = sessionManagerInhibitors(wanted);
        // A list that can no longer be read is treated like one that was never there: the
        // service's yes stands.
        if (!now)
            return true;
        if (std::any_of(now->begin(), now->end(), [&](const QString& path) { return !before->count(path); }))
            return true;
        // The deadline is checked after a look at the list, so a patience of 0 still gives one
        // look. With 1500 ms and pauses of 50 ms there are about 30 at most.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(50 * 1000);
    }
}

// Whether logind lists a blocking idle lock with this name from this process. Absent means the
// list could not be read, which the caller must keep apart from false.
std::optional<bool> LinuxPower::logindListsOurIdleLock(const QString& who) {
    const QDBusMessage list = QDBusMessage::createMethodCall(logindService, logindPath, logindManager,
                                                             QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = bus_.get().call(list, QDBus::Block, inhibitTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().at(0).canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument locks = reply.arguments().at(0).value<QDBusArgument>();
    // Each entry is four strings and two numbers, read below in this order; another shape cannot
    // be judged and gives absent.
    if (locks.currentSignature() != QStringLiteral("a(ssssuu)"))
        return std::nullopt;
    locks.beginArray();
    bool found = false;
    while (!locks.atEnd()) {
        QString what, lockWho, why, mode;
        quint32 uid = 0, pid = 0;
        locks.beginStructure();
        locks >> what >> lockWho >> why >> mode >> uid >> pid;
        locks.endStructure();
        // The first field can name several things joined by colons, such as "sleep:idle", so it is
        // split and not compared whole.
        if (pid == static_cast<quint32>(::getpid()) && lockWho == who && mode == QStringLiteral("block") &&
            what.split(QLatin1Char(':')).contains(QStringLiteral("idle")))
            found = true;
    }
    locks.endArray();
    return found;
}

// Tries one service after another and returns the first hold that took. The caller owns that hold
// and must store it, because nothing else here remembers its cookie, request or descriptor. When
// all ways fail, refusal_ gets the reasons; after a success it keeps its earlier content.
std::optional<LinuxPower::Held> LinuxPower::inhibit(PowerAssertionType type, const std::string& name) {
    const QString who = QString::fromStdString(name);
    const quint32 flags = inhibitFlags(type);
    std::vector<std::string> refusals;
    bool anyAnswered = false;
    // Notes why one way failed and whether its service was there at all, and lets the search go on
    // to the next way.
    auto refuse = [&](std::string why, bool serviceAnswered) {
        refusals.push_back(std::move(why));
        anyAnswered = anyAnswered || serviceAnswered;
    };

    // Asks for the policy agent because its list is what later confirms the hold. The flags are
    // not passed on: PowerDevil's hold is the same for both kinds, and holdScreenOn sees to the
    // screen.
    if (sessionBus_.get().isConnected() && !powerDevilHoldsNothing_ && serviceIsThere(policyAgentService)) {
        // On KDE the portal's hold reaches PowerDevil without any name: ask PowerDevil under ours.
        QDBusMessage call = QDBusMessage::createMethodCall(powerDevilService, powerDevilInhibitPath,
                                                           powerDevilInhibit, QStringLiteral("Inhibit"));
        call << who << inhibitWhy;
        const QDBusReply<quint32> cookie = sessionBus_.get().call(call, QDBus::Block, powerDevilTimeoutMs);
        if (cookie.isValid()) {
            Held held;
            held.inhibitor = Inhibitor::powerDevil;
            held.powerDevilCookie = cookie.value();
            held.name = who;
            // The yes is provisional until this moment: checkPowerDevilHolds clears the time when
            // the name is listed, or drops the hold when the time has passed. A patience of 8
            // seconds becomes 8000 ms.
            held.confirmBy =
                std::chrono::steady_clock::now() +
                std::chrono::milliseconds(static_cast<int>(files_.powerDevilPatienceSeconds * 1000));
            return held;
        }
        refuse(describe("PowerDevil", cookie.error()), answered(cookie.error()));
    }

    if (sessionBus_.get().isConnected()) {
        // GNOME's session manager is where the portal and our own call both end up there; its list
        // of inhibitors tells whether a hold took.
        const bool gnome = serviceIsThere(sessionManagerService);
        if (!portalHoldsNothing_) {
            // Taken before the request, or the new inhibitor would already be in it. Outside GNOME
            // it is absent, and sessionManagerGained then takes the portal's yes at once.
            const std::optional<std::set<QString>> before =
                gnome ? sessionManagerInhibitors(flags) : std::nullopt;
            QDBusMessage portal = QDBusMessage::createMethodCall(portalService, portalPath, portalInhibit,
                                                                 QStringLiteral("Inhibit"));
            portal << QString() << flags << QVariantMap{{QStringLiteral("reason"), inhibitWhy}};
            const QDBusReply<QDBusObjectPath> request =
                sessionBus_.get().call(portal, QDBus::Block, portalTimeoutMs);
            // The path names the portal's request object; calling Close on it later is what ends
            // the hold.
            if (request.isValid() && !request.value().path().isEmpty()) {
                // The portal answers before its desktop's back end has done the work.
                if (sessionManagerGained(before, flags, portalPatienceMs)) {
                    Held held;
                    held.inhibitor = Inhibitor::portal;
                    held.portalRequest = request.value().path();
                    return held;
                }
                // The request is closed before the next way is tried, or it would stay open with
                // nobody keeping its path.
                closePortalRequest(request.value().path());
                // It will not do better next time in this session.
                portalHoldsNothing_ = true;
                refuse("portal: answered, but the session manager holds nothing for it", true);
            } else {
                refuse(describe("portal", request.error()), answered(request.error()));
            }
        }

        // Read anew, because the portal's attempt may have changed the list in the meantime.
        const std::optional<std::set<QString>> before =
            gnome ? sessionManagerInhibitors(flags) : std::nullopt;
        QDBusMessage manager = QDBusMessage::createMethodCall(
            sessionManagerService, sessionManagerPath, sessionManagerService, QStringLiteral("Inhibit"));
        // The arguments are the application's name, a window id (0 for none), the reason and the
        // flags.
        manager << who << quint32(0) << inhibitWhy << flags;
        const QDBusReply<quint32> cookie =
            sessionBus_.get().call(manager, QDBus::Block, sessionManagerTimeoutMs);
        if (cookie.isValid()) {
            // This call went to the session manager itself, so its list is looked at once, without
            // waiting.
            if (sessionManagerGained(before, flags, 0)) {
                Held held;
                held.inhibitor = Inhibitor::sessionManager;
                held.sessionManagerCookie = cookie.value();
                return held;
            }
            // The cookie is given back, since no Held will carry it to releaseAssertion.
            uninhibitSessionManager(cookie.value());
            refuse("session manager: answered, but lists no new inhibitor", true);
        } else {
            refuse(describe("session manager", cookie.error()), answered(cookie.error()));
        }
    }

    if (bus_.get().isConnected()) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(logindService, logindPath, logindManager, QStringLiteral("Inhibit"));
        // The lock covers idleness for both kinds of assertion and blocks it outright. It lasts
        // for as long as a descriptor of it is open.
        call << QStringLiteral("idle") << who << inhibitWhy << QStringLiteral("block");
        const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.get().call(call, QDBus::Block, inhibitTimeoutMs);
        if (reply.isValid() && reply.value().isValid()) {
            // The reply's descriptor closes with the reply; keep a copy of our own for as long as it is held.
            const int descriptor = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
            if (descriptor < 0) {
                refuse("logind: the lock's descriptor could not be kept", true);
            } else if (logindListsOurIdleLock(who) == false) {
                ::close(descriptor);
                refuse("logind: answered, but lists no idle lock of ours", true);
            } else {
                // Also reached when logind's list could not be read: an absent answer does not
                // equal false, so the lock counts as held.
                Held held;
                held.inhibitor = Inhibitor::logind;
                held.descriptor = descriptor;
                return held;
            }
        } else {
            refuse(describe("logind", reply.error()), answered(reply.error()));
        }
    } else {
        refuse("logind: no system bus", false);
    }

    // One service that answered makes this a refusal; the other kind is kept for when none did.
    refusal_.kind = anyAnswered ? PowerRefusal::refused : PowerRefusal::nothingAnswers;
    // The reasons are joined in the order of the attempts, each starting with the name of its way,
    // as in "portal: ...; session manager: ...; logind: ...".
    refusal_.detail.clear();
    for (const std::string& why : refusals)
        refusal_.detail += (refusal_.detail.empty() ? "" : "; ") + why;
    return std::nullopt;
}

void LinuxPower::closePortalRequest(const QString& request) {
    // Without a bus there is nobody to tell, and the release goes on regardless; the reply to
    // Close is not looked at either.
    if (!sessionBus_.get().isConnected())
        return;
    const QDBusMessage close =
        QDBusMessage::createMethodCall(portalService, request, portalRequest, QStringLiteral("Close"));
    sessionBus_.get().call(close, QDBus::Block, portalTimeoutMs);
}

void LinuxPower::uninhibitSessionManager(quint32 cookie) {
    if (!sessionBus_.get().isConnected())
        return;
    QDBusMessage uninhibit = QDBusMessage::createMethodCall(sessionManagerService, sessionManagerPath,
                                                            sessionManagerService, QStringLiteral("Uninhibit"));
    uninhibit << cookie;
    sessionBus_.get().call(uninhibit, QDBus::Block, sessionManagerTimeoutMs);
}

// Adds a second hold, against the screen saver, to one that inhibit has already obtained. A screen
// saver service's cookie is preferred, and only without one is the X server reset at intervals. If
// neither works the assertion still stands, with just its first hold.
void LinuxPower::holdScreenOn(Held& held, const std::string& name) {
    if (sessionBus_.get().isConnected()) {
        QDBusMessage inhibit = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                              screenSaverService, QStringLiteral("Inhibit"));
        inhibit << QString::fromStdString(name) << inhibitWhy;
        const QDBusReply<quint32> cookie =
            sessionBus_.get().call(inhibit, QDBus::Block, screenSaverTimeoutMs);
        if (cookie.isValid()) {
            held.screenSaverCookie = cookie.value();
            return;
        }
    }
    // No screen saver service (a plain X11 window manager): the X server blanks the screen by
    // itself after its own idle time, unless it is reset before.
    held.resetsScreenSaver = files_.resetScreenSaver && files_.resetScreenSaver();
}

// Brings the timer into line with held_: one timer serves all holds that need resets, made for the
// first of them and deleted after the last. It has to run after every change to held_.
void LinuxPower::updateScreenSaverResets() {
    const bool wanted = std::any_of(held_.begin(), held_.end(),
                                    [](const auto& entry) { return entry.second.resetsScreenSaver; });
    if (wanted && !screenSaverResets_) {
        screenSaverResets_ = new QTimer();
        screenSaverResets_->setInterval(static_cast<int>(files_.screenSaverResetSeconds * 1000));
        QObject::connect(screenSaverResets_, &QTimer::timeout, [this] {
            if (files_.resetScreenSaver)
                files_.resetScreenSaver();
        });
        screenSaverResets_->start();
    } else if (!wanted && screenSaverResets_) {
        delete screenSaverResets_;
        screenSaverResets_ = nullptr;
    }
}

std::optional<PowerAssertionID> LinuxPower::createAssertion(PowerAssertionType type,
                                                            const std::string& name) {
    // When every way was refused, no id is used up and held_ stays as it was.
    std::optional<Held> held = inhibit(type, name);
    if (!held)
        return std::nullopt;
    if (type == PowerAssertionType::preventUserIdleDisplaySleep)
        holdScreenOn(*held, name);
    const PowerAssertionID id = nextID_++;
    held_[id] = *held;
    // Comes after the hold is stored, because it looks for holds that need resets in held_.
    updateScreenSaverResets();
    // Only PowerDevil's holds carry a time to confirm by; the others were checked inside inhibit.
    if (held->confirmBy)
        followPowerDevilHolds();
    return id;
}

void LinuxPower::releaseAssertion(PowerAssertionID id) {
    const auto found = held_.find(id);
    // An unknown id is ignored, so an owner may still release an assertion that
    // checkPowerDevilHolds has already dropped.
    if (found == held_.end())
        return;
    // A reference into the map, valid only until the erase below, so all calls that use its fields
    // come before that.
    const Held& held = found->second;
    switch (held.inhibitor) {
    case Inhibitor::powerDevil:
        if (sessionBus_.get().isConnected()) {
            QDBusMessage uninhibit = QDBusMessage::createMethodCall(
                powerDevilService, powerDevilInhibitPath, powerDevilInhibit, QStringLiteral("UnInhibit"));
            uninhibit << held.powerDevilCookie;
            sessionBus_.get().call(uninhibit, QDBus::Block, powerDevilTimeoutMs);
        }
        break;
    case Inhibitor::portal:
        closePortalRequest(held.portalRequest);
        break;
    case Inhibitor::sessionManager:
        uninhibitSessionManager(held.sessionManagerCookie);
        break;
    // Our copy is the one descriptor left, so closing it is what makes logind drop the lock; no
    // call is needed.
    case Inhibitor::logind:
        ::close(held.descriptor);
        break;
    }
    // The screen saver's cookie is separate from the inhibitor above, so it is handed back
    // whichever service held off the suspend.
    if (held.screenSaverCookie && sessionBus_.get().isConnected()) {
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(
            screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("UnInhibit"));
        uninhibit << *held.screenSaverCookie;
        sessionBus_.get().call(uninhibit, QDBus::Block, screenSaverTimeoutMs);
    }
    // Erased before the update, which would otherwise still count this hold and keep the timer
    // running.
    held_.erase(found);
    updateScreenSaverResets();
}

// Absent when the folder does not exist; an empty list when it does but has no battery in it.
std::optional<std::vector<PowerSourceDescription>> LinuxPower::powerSources() const {
    std::error_code error;
    if (!std::filesystem::is_directory(files_.powerSupplyDirectory, error))
        return std::nullopt;
    std::vector<std::filesystem::path> supplies;
    for (const auto& entry : std::filesystem::directory_iterator(files_.powerSupplyDirectory, error))
        supplies.push_back(entry.path());
    // Directory order is not specified. Sorting keeps it stable, so that pollPowerSources does not
    // take a mere reordering for a change.
    std::sort(supplies.begin(), supplies.end());
    std::vector<PowerSourceDescription> sources;
    for (const auto& supply : supplies) {
        if (auto source = describe(supply))
            sources.push_back(std::move(*source));
    }
    return sources;
}

Subscription LinuxPower::observePowerSources(std::function<void()> changed) {
    if (!poll_) {
        poll_ = new QTimer();
        poll_->setInterval(static_cast<int>(files_.powerSourcePollSeconds * 1000));
        QObject::connect(poll_, &QTimer::timeout, [this] { pollPowerSources(); });
    }
    // Tried once per object. A failure is remembered, and updatePolling then relies on the timer
    // alone.
    if (!deviceEventsOpened_) {
        deviceEventsOpened_ = true;
        deviceEvents_ = files_.openDeviceEvents ? files_.openDeviceEvents() : -1;
        if (deviceEvents_ >= 0) {
            deviceEventsNotifier_ = std::make_unique<QSocketNotifier>(deviceEvents_, QSocketNotifier::Read);
            // Left off until there is an observer; the code below turns it on for the first.
            deviceEventsNotifier_->setEnabled(false);
            QObject::connect(deviceEventsNotifier_.get(), &QSocketNotifier::activated,
                             [this] { readDeviceEvents(); });
        }
    }
    Subscription inner = powerSourceObservers_.add(std::move(changed));
    // The first observer sets the starting point, so that it hears only of changes from now on.
    // Later observers share the same lastSources_.
    if (observerCount_++ == 0) {
        lastSources_ = powerSources();
        if (deviceEventsNotifier_)
            deviceEventsNotifier_->setEnabled(true);
        updatePolling();
    }
    return Subscription([inner = std::make_shared<Subscription>(std::move(inner)), ended = lifetime_.guard([this] {
                             // The last observer to leave stops the timer and the notifier. The
                             // descriptor stays open for the next one and is closed by the
                             // destructor.
                             if (--observerCount_ == 0) {
                                 poll_->stop();
                                 if (deviceEventsNotifier_)
                                     deviceEventsNotifier_->setEnabled(false);
                             }
                         })]() mutable {
        inner->reset();
        ended();
    });
}

// Without device events the folder is polled whenever someone observes; with them, only while a
// battery is present. A battery that is plugged in later arrives as an event, and pollPowerSources
// then calls this to start the timer.
void LinuxPower::updatePolling() {
    const bool batteryPresent = lastSources_ && !lastSources_->empty();
    const bool wanted = observerCount_ > 0 && (!deviceEventsNotifier_ || batteryPresent);
    if (wanted && !poll_->isActive())
        poll_->start();
    else if (!wanted && poll_->isActive())
        poll_->stop();
}

void LinuxPower::readDeviceEvents() {
    // Everything waiting is read, so one burst of events leads to one read of the folder.
    bool concernsPower = false;
    std::array<char, 8192> buffer;
    for (;;) {
        // Takes one event per call and never waits, even if the descriptor it was given would
        // block.
        const ssize_t length = ::recv(deviceEvents_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            // ENOBUFS: events were lost while the queue was full; read again to be sure.
            if (errno == ENOBUFS) {
                concernsPower = true;
                continue;
            }
            // Usually EAGAIN, meaning the queue is empty; other errors end the reading as well.
            break;
        }
        if (length == 0)
            break;
        if (isPowerSupplyEvent(std::string_view(buffer.data(), static_cast<std::size_t>(length))))
            concernsPower = true;
    }
    if (concernsPower)
        pollPowerSources();
}

void LinuxPower::pollPowerSources() {
    auto sources = powerSources();
    // Both the timer and the device events end up here, so an event that changed nothing in the
    // descriptions stays unnoticed by observers.
    if (sources == lastSources_)
        return;
    // The new state and the polling are settled before anyone is told, so an observer that
    // subscribes or leaves during the notification finds them up to date.
    lastSources_ = std::move(sources);
    updatePolling();
    powerSourceObservers_.notify();
}

std::optional<std::int64_t> LinuxPower::bootIdentity() const {
    // The boot id is preferred because it is fixed until the next boot, whereas btime can shift
    // when the clock is set.
    if (const auto id = fromBootId(files_.bootIdFile))
        return id;
    return fromProcStat(files_.procStatFile);
}

void LinuxPower::connectLogindSignals() {
    // Without a system bus nothing is marked as done, so the next observer tries again.
    if (signalsConnected_ || !bus_.get().isConnected())
        return;
    const bool shutdown =
        bus_.get().connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForShutdown"),
                           signals_.get(), SLOT(onPrepareForShutdown(bool)));
    const bool sleep =
        bus_.get().connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"),
                           signals_.get(), SLOT(onPrepareForSleep(bool)));
    const bool sessionRemoved =
        bus_.get().connect(logindService, logindPath, logindManager, QStringLiteral("SessionRemoved"),
                           signals_.get(), SLOT(onSessionRemoved(QDBusMessage)));
    // One connected signal is enough to count as connected, which also tells the destructor to
    // disconnect.
    signalsConnected_ = shutdown || sleep || sessionRemoved;

    // Which session is ours, so that its end counts as a log-out.
    std::string session;
    // A session id given in files_ goes before the environment's, and logind is asked only when
    // both give nothing.
    if (files_.sessionId) {
        session = *files_.sessionId;
    } else if (const char* environment = std::getenv("XDG_SESSION_ID")) {
        session = environment;
    }
    if (!session.empty()) {
        // With the id known, onSessionRemoved compares ids, and the call below is not needed.
        signals_->sessionId = QString::fromStdString(session);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(logindService, logindPath, logindManager,
                                                       QStringLiteral("GetSessionByPID"));
    call << static_cast<quint32>(::getpid());
    const QDBusReply<QDBusObjectPath> reply = bus_.get().call(call, QDBus::Block, inhibitTimeoutMs);
    // If logind knows no session for this process, id and path both stay empty; SessionRemoved
    // then matches nothing, while a shutdown is still reported.
    if (reply.isValid())
        signals_->sessionPath = reply.value().path();
}

// Called both for a shutdown and for the end of our own session. The observer is added even when
// no signal could be connected, and hears of events once a later call connects them.
Subscription LinuxPower::observePowerOff(std::function<void()> poweringOff) {
    connectLogindSignals();
    return signals_->powerOff.add(std::move(poweringOff));
}

Subscription LinuxPower::observeWake(std::function<void()> woke) {
    // Connects all three signals, not just the one for sleep, so the order in which wake and
    // power-off are observed does not matter.
    connectLogindSignals();
    return signals_->wake.add(std::move(woke));
}

} // namespace corvella::host
