// The session's background items: service units with their state from the user's service manager
// (a stand-in for it on a private bus), and autostart entries, switched on the files themselves.
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsRows.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"

#include "Host/Linux/DBus/LinuxServiceManager.h"
#include "Host/Linux/Files/LinuxFileOperations.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedLaunchJobs.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

// One unit file as the manager lists it, and one change it made to the unit links.
struct StandInUnitFile {
    QString path, state;
};
struct StandInChange {
    QString type, file, destination;
};
// The declarations stand outside the namespaces and before first use, because QVariant::fromValue
// needs the types known as meta types when it is compiled.
Q_DECLARE_METATYPE(StandInUnitFile)
Q_DECLARE_METATYPE(StandInChange)

QDBusArgument& operator<<(QDBusArgument& argument, const StandInUnitFile& file) {
    // The fields are written in a fixed order inside a structure, giving the D-Bus signature (ss):
    // path first, then state. Swapping them would still be valid on the bus but would hand the
    // client a state as a path.
    argument.beginStructure();
    argument << file.path << file.state;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, StandInUnitFile& file) {
    argument.beginStructure();
    argument >> file.path >> file.state;
    argument.endStructure();
    return argument;
}
// Three strings in one structure, signature (sss). The replies below carry only empty lists of
// these, but the signature of an empty array still comes from its element type.
QDBusArgument& operator<<(QDBusArgument& argument, const StandInChange& change) {
    argument.beginStructure();
    argument << change.type << change.file << change.destination;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, StandInChange& change) {
    argument.beginStructure();
    argument >> change.type >> change.file >> change.destination;
    argument.endStructure();
    return argument;
}

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Scope = LaunchItem::Scope;
using Row = BackgroundItemsService::Row;
using Failure = BackgroundItemsService::SwitchFailure;
using Switched = Done<Failure>;

// Why a switch did not take; none when it did.
std::optional<Failure> failureOf(const Switched& switched) {
    // Reads kind() only when the switch failed, so a test can compare the reason without spelling
    // out the detail text that goes with it.
    return switched ? std::nullopt : std::optional<Failure>(switched.kind());
}

// Prefix of unit object paths. GetUnit puts it before a name and the property lookup cuts it off
// again, so both have to use the same one.
const QString unitsPath = QStringLiteral("/org/freedesktop/systemd1/unit/");

// A stand-in for the user's systemd manager: lists the unit files it is given, answers for the
// units it holds loaded, records every request, and refuses the one method it is told to. It lives
// on a thread of its own, so a caller on the test's thread may wait for its answers.
class StandInSystemd final : public QDBusVirtualObject {
public:
    // What the manager knows of a loaded unit. A mainPID of 0 stands for no main process and must
    // reach the rows as no pid.
    struct Unit {
        QString activeState;
        uint mainPID = 0;
    };

    // Replaces the whole list; files set earlier are forgotten.
    void setFiles(QList<StandInUnitFile> files) {
        const std::lock_guard lock(mutex_);
        files_ = std::move(files);
    }
    void setLoaded(const QString& name, Unit unit) {
        const std::lock_guard lock(mutex_);
        loaded_[name] = unit;
    }
    // Holds one method at a time, so a second call lets the first method through again. The
    // refusal lasts until it is replaced.
    void refuse(const QString& method) {
        const std::lock_guard lock(mutex_);
        refused_ = method;
    }
    // Every request to the manager, as "Method argument argument...".
    std::vector<std::string> calls() {
        // Returns a copy made under the lock, so the test can go through it while the other thread
        // goes on recording.
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    void clearCalls() {
        const std::lock_guard lock(mutex_);
        calls_.clear();
    }

    // Nothing is described; the client has to know the methods it calls.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const std::lock_guard lock(mutex_);
        connection.send(answer(message));
        return true;
    }

private:
    QDBusMessage answer(const QDBusMessage& message) {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        // Property reads come first and return from this block, so they are neither recorded in
        // calls() nor open to refuse().
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == "Get") {
            // Turns the object path back into a unit name:
            // /org/freedesktop/systemd1/unit/sync_service loses the prefix, and sync_service
            // becomes sync.service. Each underscore turns into a dot, so the unit names used with
            // setLoaded should not contain one.
            const auto found = loaded_.find(message.path().mid(unitsPath.size()).replace('_', '.'));
            if (found == loaded_.end() || arguments.size() != 2)
                return message.createErrorReply(QDBusError::UnknownObject, QStringLiteral("no such unit"));
            // A Get reply has to hold a variant, hence the QDBusVariant around the plain value.
            if (arguments[1].toString() == QLatin1String("ActiveState"))
                return message.createReply(QVariant::fromValue(QDBusVariant(found->second.activeState)));
            if (arguments[1].toString() == QLatin1String("MainPID"))
                return message.createReply(QVariant::fromValue(QDBusVariant(found->second.mainPID)));
            return message.createErrorReply(QDBusError::UnknownProperty, arguments[1].toString());
        }
        // Writes the request as one line of text that a test can compare. DisableUnitFiles with
        // the list sync.service and the flag false becomes "DisableUnitFiles [sync.service]
        // false"; the type check comes first because lists and flags need forms of their own.
        std::string call = member.toStdString();
        for (const QVariant& argument : arguments) {
            if (argument.metaType() == QMetaType::fromType<QStringList>())
                call += " [" + argument.toStringList().join(',').toStdString() + "]";
            else if (argument.metaType() == QMetaType::fromType<bool>())
                call += argument.toBool() ? " true" : " false";
            else
                call += " " + argument.toString().toStdString();
        }
        // The two lookups are left out, so that the record shows only what was asked to change and
        // in which order.
        if (member != QLatin1String("ListUnitFiles") && member != QLatin1String("GetUnit"))
            calls_.push_back(call);
        // Comes after the recording, so a refused request still shows up in calls(). That lets a
        // test see where a sequence of requests stopped.
        if (member == refused_)
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                            QStringLiteral("Access denied"));
        if (member == QLatin1String("ListUnitFiles"))
            return message.createReply(QVariant::fromValue(files_));
        // A unit can have a file without being loaded. Such a unit gets the manager's NoSuchUnit
        // error here, so its state can come only from the list of unit files.
        if (member == QLatin1String("GetUnit")) {
            QString name = arguments.value(0).toString();
            if (!loaded_.count(name))
                return message.createErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                                                QStringLiteral("Unit ") + name + QStringLiteral(" not loaded."));
            // Counterpart of the lookup above: sync.service becomes sync_service, as a dot is not
            // allowed in a D-Bus object path.
            return message.createReply(QVariant::fromValue(QDBusObjectPath(unitsPath + name.replace('.', '_'))));
        }
        // Two separate return values, a flag and the list of changes, whereas DisableUnitFiles
        // returns the list alone. The types have to match the method's signature even though
        // nothing was changed.
        if (member == QLatin1String("EnableUnitFiles"))
            return message.createReply(QList<QVariant>{true, QVariant::fromValue(QList<StandInChange>{})});
        if (member == QLatin1String("DisableUnitFiles"))
            return message.createReply(QVariant::fromValue(QList<StandInChange>{}));
        // Both methods answer with the path of a job. It is a fixed one, and there is no job
        // object behind it to ask.
        if (member == QLatin1String("StartUnit") || member == QLatin1String("StopUnit"))
            return message.createReply(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/systemd1/job/7")));
        if (member == QLatin1String("Reload"))
            return message.createReply();
        // Any other method is an error, so a request added to the client needs an answer here
        // first.
        return message.createErrorReply(QDBusError::UnknownMethod, member);
    }

    // Guards all fields below: tests set and read them from their own thread while requests are
    // answered on another.
    std::mutex mutex_;
    QList<StandInUnitFile> files_;
    // The keys are unit names with their dot, such as sync.service; the path is turned into that
    // form before it is looked up.
    std::map<QString, Unit> loaded_; // by the last part of its object path
    QString refused_;
    std::vector<std::string> calls_;
};

class BackgroundSessionItemsTest : public ::testing::Test {
protected:
    // Both the structures and the lists of them must be registered before the first message that
    // carries them, or QtDBus cannot write them.
    BackgroundSessionItemsTest() {
        qDBusRegisterMetaType<StandInUnitFile>();
        qDBusRegisterMetaType<QList<StandInUnitFile>>();
        qDBusRegisterMetaType<StandInChange>();
        qDBusRegisterMetaType<QList<StandInChange>>();
    }
    ~BackgroundSessionItemsTest() override {
        if (standInThread.isRunning()) {
            QDBusConnection::connectToBus(bus.address(), standInName).unregisterObject(QStringLiteral("/org/freedesktop/systemd1"));
            standInThread.quit();
            standInThread.wait();
        }
        // Named connections outlive the fixture: connectToBus hands back an existing one with the
        // same name. Without this the next test would get a connection to the previous test's bus.
        QDBusConnection::disconnectFromBus(standInName);
        QDBusConnection::disconnectFromBus(clientName);
    }

    // Puts the stand-in on the bus; false when the bus did not start.
    bool startStandIn() {
        if (bus.address().isEmpty())
            return false;
        // Opens the connection under a name, so that the destructor can fetch the same one again
        // to take the object off it.
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), standInName);
        // SubPath makes the one object answer for all paths below it too, including the unit paths
        // that are handed out by GetUnit. The service name is claimed only after the object is in
        // place.
        const bool registered = connection.registerVirtualObject(QStringLiteral("/org/freedesktop/systemd1"),
                                                                 &standIn, QDBusConnection::SubPath) &&
                                connection.registerService(QStringLiteral("org.freedesktop.systemd1"));
        // Has to be done from the thread that owns the object, before the new thread runs. A
        // client call waits on the test's thread, so an object left there could never answer it.
        standIn.moveToThread(&standInThread);
        standInThread.start();
        return registered;
    }

    fs::path config() const { return temp.path() / "home/.config"; }
    fs::path userUnits() const { return config() / "systemd/user"; }
    // Writes a unit file and returns its path. Without the [Install] section, which names the
    // target that wants the unit, there is nothing to enable; tests use that for helper units and
    // for parts of the system.
    std::string unit(const fs::path& path, const std::string& execStart, bool installable = true,
                     const std::string& description = "") {
        std::string text = "[Unit]\n";
        if (!description.empty())
            text += "Description=" + description + "\n";
        text += "[Service]\nExecStart=" + execStart + "\n";
        if (installable)
            text += "[Install]\nWantedBy=default.target\n";
        // temp.write is given paths relative to the temporary folder, so the full path has to be
        // cut down first.
        return temp.write(fs::relative(path, temp.path()).string(), text).string();
    }
    std::string program(const std::string& name) { return temp.write("bin/" + name, "#!/bin/sh\n").string(); }
    std::string entry(const fs::path& path, const std::string& text) {
        return temp.write(fs::relative(path, temp.path()).string(), text).string();
    }
    static std::string read(const fs::path& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Builds a new service whose folders all lie in the temporary folder, so nothing installed on
    // the machine gets into a listing. It holds pointers to members of this fixture and must not
    // outlive it.
    BackgroundItemsService service() {
        BackgroundItemsService::Session session;
        session.manager = &manager;
        session.fileOperations = &fileOperations;
        session.configHome = config().string();
        // The order matters: for two entries with the same file name, the folder named first wins.
        session.autostartFolders = {(temp.path() / "etc-xdg/autostart").string(),
                                    (temp.path() / "usr-xdg/autostart").string()};
        session.userUnitFolders = {(temp.path() / "etc/systemd/user").string(),
                                   (temp.path() / "usr/lib/systemd/user").string()};
        session.systemUnitFolders = {(temp.path() / "etc/systemd/system").string()};
        session.flatpakInstallations = {(temp.path() / "home/.local/share/flatpak").string(),
                                        (temp.path() / "var/lib/flatpak").string()};
        // Bare program names such as tool are looked for here, in place of the machine's own
        // search path.
        session.programFolders = {(temp.path() / "bin").string()};
        // Reads apps when it is called, so a test may fill the index after the service has been
        // built.
        session.installedApps = [this] { return apps; };
        return BackgroundItemsService(files, bundles, jobs, log, (temp.path() / "home").string(),
                                      (temp.path() / "root").string(), std::move(session));
    }
    // The result points into the given rows, or is null when no row has the label. It is good only
    // as long as that vector is neither replaced nor destroyed.
    static const Row* find(const std::vector<Row>& rows, const std::string& label) {
        for (const auto& row : rows)
            if (row.item.label == label)
                return &row;
        return nullptr;
    }
    // Joins label and scope, as in sync.service@userUnit, so that one comparison also shows which
    // folder won.
    static std::vector<std::string> labels(const std::vector<Row>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows)
            result.push_back(row.item.label + "@" + std::string(toString(row.item.scope)));
        return result;
    }

    const QString standInName = QStringLiteral("systemd-stand-in");
    const QString clientName = QStringLiteral("service-manager-client");
    test::TemporaryDirectory temp;
    test::PrivateBus bus;
    QThread standInThread;
    StandInSystemd standIn;
    host::LinuxServiceManager manager{[this] { return QDBusConnection::connectToBus(bus.address(), clientName); }};
    host::LinuxFileTree files;
    host::LinuxFileOperations fileOperations;
    host::SimulatedAppBundles bundles;
    host::SimulatedLaunchJobs jobs;
    host::SimulatedLog log;
    AppRemoval::Index apps;
};

// Puts units of many kinds side by side, since the result depends on three sources together: the
// unit files, the manager's answers and the simulated processes.
TEST_F(BackgroundSessionItemsTest, UnitsAreListedWithTheirStateFromTheServiceManager) {
    if (!startStandIn())
        GTEST_SKIP() << "dbus-daemon did not start a private bus";
    const auto syncd = program("syncd");
    // The leading - is a systemd prefix meaning that a failure is ignored. It must be stripped
    // along with the argument, so that only the path of syncd is left as the program.
    const auto sync = unit(userUnits() / "sync.service", "-" + syncd + " --quiet", true, "File sync");
    const auto idle = unit(userUnits() / "idle.service", syncd);
    unit(userUnits() / "helper.service", syncd, false);
    unit(userUnits() / "gone.service", (temp.path() / "nowhere/tool").string());
    // A template can't run without an instance name and a timer is no service; neither may appear
    // in the list. The same holds for the masked unit, a link to /dev/null.
    unit(userUnits() / "worker@.service", syncd);
    unit(userUnits() / "sync.timer", syncd);
    fs::create_directories(userUnits());
    fs::create_symlink("/dev/null", userUnits() / "masked.service");
    unit(temp.path() / "etc/systemd/user/sync.service", "/usr/bin/other"); // hidden by the user's own
    unit(temp.path() / "usr/lib/systemd/user/portal.service", "/usr/libexec/portal", true, "Portal");
    unit(temp.path() / "usr/lib/systemd/user/dbus.service", "/usr/bin/dbus-daemon", false); // part of the system
    unit(temp.path() / "etc/systemd/system/backup.service", "/usr/sbin/backupd");
    // Enabling a unit means linking it into a target's .wants folder. The link is the only sign
    // that backup.service is on, as the user's manager is not asked about it.
    fs::create_directories(temp.path() / "etc/systemd/system/multi-user.target.wants");
    fs::create_symlink("../backup.service", temp.path() / "etc/systemd/system/multi-user.target.wants/backup.service");
    unit(userUnits() / "chat.service", "/usr/bin/flatpak run org.example.Chat");
    apps["/var/lib/flatpak/app/org.example.Chat"] = {"org.example.Chat", "Chat"};

    // Only some units are listed here on purpose: gone.service and helper.service are missing,
    // which shows how a row is filled when the manager does not name its file.
    standIn.setFiles({{QString::fromStdString(sync), "enabled"},
                      {QString::fromStdString(idle), "disabled"},
                      {"/elsewhere/portal.service", "enabled"}});
    standIn.setLoaded("sync.service", {"active", 4242});
    standIn.setLoaded("helper.service", {"inactive", 0});
    // The pid comes from the manager but the memory from the simulated jobs, so both have to use
    // the same number, 4242.
    jobs.setFootprint(4242, 8192);
    jobs.setGone((temp.path() / "nowhere/tool").string());

    const auto rows = service().load();
    auto listed = labels(rows);
    // Sorted first, so that the test checks which units are listed without depending on the order
    // load() gives them.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"backup.service@systemUnit", "chat.service@userUnit",
                                                "gone.service@userUnit", "helper.service@userUnit",
                                                "idle.service@userUnit", "portal.service@globalUserUnit",
                                                "sync.service@userUnit"}));
    const Row* running = find(rows, "sync.service");
    ASSERT_TRUE(running);
    // Two folders hold a sync.service; the path proves that the user's own file won over the one
    // in etc.
    EXPECT_EQ(running->item.plistPath, sync);
    EXPECT_EQ(running->item.programPath, syncd);
    EXPECT_EQ(running->displayName, "File sync");
    EXPECT_EQ(running->pid, 4242);
    EXPECT_EQ(running->memoryBytes, 8192);
    EXPECT_FALSE(running->isDisabled);
    EXPECT_TRUE(running->isStateKnown);
    EXPECT_EQ(BackgroundItemsRows::control(*running), BackgroundItemsRows::Control::toggle);

    EXPECT_TRUE(find(rows, "idle.service")->isDisabled);
    // Listed by the manager but not loaded, so there is no process to report.
    EXPECT_EQ(find(rows, "idle.service")->pid, std::nullopt);
    // Not listed by the manager's files: enabled only when linked into a target.
    EXPECT_TRUE(find(rows, "gone.service")->isDisabled);
    EXPECT_TRUE(find(rows, "gone.service")->isOrphan);
    EXPECT_TRUE(BackgroundItemsRows::canMoveToTrash(*find(rows, "gone.service")));
    // Loaded but not running; nowhere wanted, so nothing to switch.
    const Row* helper = find(rows, "helper.service");
    EXPECT_EQ(helper->pid, std::nullopt);
    EXPECT_EQ(BackgroundItemsRows::status(*helper), BackgroundItemsRows::Status::notRunning);
    EXPECT_EQ(BackgroundItemsRows::control(*helper), BackgroundItemsRows::Control::none);

    const Row* portal = find(rows, "portal.service");
    EXPECT_EQ(BackgroundItemsRows::title(*portal), "Portal");
    EXPECT_EQ(BackgroundItemsRows::control(*portal), BackgroundItemsRows::Control::none);
    // The user's manager does not answer for the system's units; their links still tell.
    const Row* backup = find(rows, "backup.service");
    EXPECT_FALSE(backup->isStateKnown);
    EXPECT_FALSE(backup->isDisabled);
    EXPECT_EQ(BackgroundItemsRows::status(*backup), BackgroundItemsRows::Status::stateUnknown);
    EXPECT_EQ(BackgroundItemsRows::control(*backup), BackgroundItemsRows::Control::none);

    const Row* chat = find(rows, "chat.service");
    // The owner is found through the application id in the flatpak command, since the program
    // itself is flatpak for every such unit.
    EXPECT_EQ(chat->ownerPath, "/var/lib/flatpak/app/org.example.Chat");
    EXPECT_EQ(chat->ownerName, "Chat");
    EXPECT_FALSE(chat->isOrphan);
    // The app has to be gone from both the user's and the system's installation. The entry in apps
    // is still there, so it doesn't keep the unit from being an orphan.
    jobs.setGone((temp.path() / "home/.local/share/flatpak/app/org.example.Chat").string());
    jobs.setGone((temp.path() / "var/lib/flatpak/app/org.example.Chat").string());
    const auto uninstalled = service().load(); // `flatpak run` alone is left
    EXPECT_TRUE(find(uninstalled, "chat.service")->isOrphan);
    EXPECT_EQ(find(uninstalled, "chat.service")->item.programPath, "flatpak run org.example.Chat");
}

TEST_F(BackgroundSessionItemsTest, SwitchingAUnitAsksTheManagerAndReportsARefusal) {
    if (!startStandIn())
        GTEST_SKIP() << "dbus-daemon did not start a private bus";
    const auto path = unit(userUnits() / "sync.service", program("syncd"));
    auto s = service();
    // Made by hand without a program: a switch needs just the label, the path and the scope.
    const LaunchItem item{"sync.service", path, Scope::userUnit, std::nullopt, {}};

    EXPECT_EQ(s.setEnabled(false, item), Switched(done));
    // The order counts: the links are changed first, then the manager rereads its files, and last
    // the running unit is stopped. The flag false makes the change permanent and not just for this
    // session.
    EXPECT_EQ(standIn.calls(), (std::vector<std::string>{"DisableUnitFiles [sync.service] false", "Reload",
                                                         "StopUnit sync.service replace"}));
    standIn.clearCalls();
    EXPECT_TRUE(s.setEnabled(true, item));
    // Two flags here, neither only for this session nor forced over existing links, so a conflict
    // is left to the manager to refuse.
    EXPECT_EQ(standIn.calls(), (std::vector<std::string>{"EnableUnitFiles [sync.service] false false", "Reload",
                                                         "StartUnit sync.service replace"}));

    // A refusal is the manager's own words, and nothing is started after it.
    standIn.clearCalls();
    standIn.refuse("EnableUnitFiles");
    EXPECT_EQ(s.setEnabled(true, item), Switched(Failed<Failure>{Failure::refused, "Access denied"}));
    // The request that was refused is the whole record: no Reload and no StartUnit came after it.
    EXPECT_EQ(standIn.calls(), std::vector<std::string>{"EnableUnitFiles [sync.service] false false"});
    // A failed start after a switch that took is for the log: the unit is on for the next login.
    standIn.clearCalls();
    standIn.refuse("StartUnit");
    // The links did change, so the switch counts as done although the start was refused; the
    // failure leaves the one log line checked next.
    EXPECT_TRUE(s.setEnabled(true, item));
    EXPECT_EQ(log.lines().size(), 1u);

    // The system's units and unsafe names are never sent.
    standIn.clearCalls();
    // Two items are kept back for their scope and one for the space in its name. The empty record
    // afterwards proves that the service turned them down itself, without asking the manager.
    for (const auto& refused : {LaunchItem{"portal.service", "/usr/lib/systemd/user/portal.service",
                                           Scope::globalUserUnit, std::nullopt, {}},
                                LaunchItem{"backup.service", "/etc/systemd/system/backup.service", Scope::systemUnit,
                                           std::nullopt, {}},
                                LaunchItem{"a b.service", path, Scope::userUnit, std::nullopt, {}}})
        EXPECT_EQ(failureOf(s.setEnabled(false, refused)), Failure::refused) << refused.label;
    EXPECT_TRUE(standIn.calls().empty());

    // Before its file goes to the Trash a unit is stopped and no longer wanted.
    s.unload(item);
    // Stopping comes first here, the reverse of switching off, and no Reload follows.
    EXPECT_EQ(standIn.calls(),
              (std::vector<std::string>{"StopUnit sync.service replace", "DisableUnitFiles [sync.service] false"}));
}

// Where no service manager runs (a container), units are listed from their files with their state
// unknown, and switching one says why nothing changed.
TEST_F(BackgroundSessionItemsTest, WithoutAServiceManagerUnitsComeFromTheirFilesAndSwitchingSaysSo) {
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon did not start a private bus";
    const auto syncd = program("syncd");
    const auto path = unit(userUnits() / "sync.service", syncd);
    unit(userUnits() / "idle.service", syncd);
    fs::create_directories(userUnits() / "default.target.wants");
    // The link says the unit is enabled. Without a manager to ask, this is what sets sync.service
    // apart from idle.service, which has none.
    fs::create_symlink(path, userUnits() / "default.target.wants/sync.service");
    // Kept to prove that the failed switch did not fall back on editing the unit file.
    const auto before = read(path);

    auto s = service();
    const auto rows = s.load();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.isStateKnown);
        EXPECT_EQ(row.pid, std::nullopt);
    }
    EXPECT_FALSE(find(rows, "sync.service")->isDisabled);
    EXPECT_TRUE(find(rows, "idle.service")->isDisabled);
    EXPECT_EQ(BackgroundItemsRows::status(*find(rows, "sync.service")), BackgroundItemsRows::Status::stateUnknown);

    // A reason of its own, apart from refused, because the user is told something else when there
    // is nobody to ask.
    EXPECT_EQ(failureOf(s.setEnabled(false, find(rows, "sync.service")->item)), Failure::noServiceManager);
    EXPECT_EQ(read(path), before);
    EXPECT_TRUE(fs::is_symlink(userUnits() / "default.target.wants/sync.service"));
}

TEST_F(BackgroundSessionItemsTest, AutostartEntriesAreSwitchedForTheUserAsDesktopsDo) {
    const auto tool = program("tool");
    // The second group matters: a Hidden key added at the end of the file would fall under the
    // Quit action and not hide the entry.
    const auto system = entry(temp.path() / "etc-xdg/autostart/tool.desktop",
                              "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool --tray\n"
                              "[Desktop Action Quit]\nExec=tool --quit\n");
    entry(temp.path() / "usr-xdg/autostart/tool.desktop", "[Desktop Entry]\nName=Less important\nExec=other\n");
    // Switched off by the GNOME key and not by Hidden; both have to be read as off.
    const auto own = entry(config() / "autostart/notes.desktop",
                           "[Desktop Entry]\nName=Notes\nExec=/opt/notes/notes\nX-GNOME-Autostart-enabled=false\n");
    // The user's file of the same name replaces the system's, so one row is expected and not two.
    entry(temp.path() / "usr-xdg/autostart/overridden.desktop", "[Desktop Entry]\nName=System\nExec=tool\n");
    entry(config() / "autostart/overridden.desktop", "[Desktop Entry]\nName=Mine\nExec=tool --mine\n");
    jobs.setGone("/opt/notes/notes");
    // An autostart entry has no manager to report its process, so the pid is found from the
    // program's path.
    jobs.setRunning(tool, 77);
    jobs.setFootprint(77, 4096);
    auto s = service();

    auto rows = s.load();
    auto listed = labels(rows);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"notes.desktop@userAutostart", "overridden.desktop@userAutostart",
                                                "tool.desktop@globalAutostart"}));
    const Row* system1 = find(rows, "tool.desktop");
    EXPECT_EQ(system1->item.plistPath, system);
    EXPECT_EQ(system1->item.programPath, tool); // found on the search path
    EXPECT_EQ(system1->pid, 77);
    EXPECT_EQ(system1->memoryBytes, 4096);
    EXPECT_FALSE(system1->isDisabled);
    EXPECT_EQ(BackgroundItemsRows::control(*system1), BackgroundItemsRows::Control::toggle);
    EXPECT_EQ(find(rows, "overridden.desktop")->displayName, "Mine");
    const Row* notes = find(rows, "notes.desktop");
    EXPECT_TRUE(notes->isDisabled);
    EXPECT_TRUE(notes->isOrphan);
    EXPECT_TRUE(BackgroundItemsRows::canMoveToTrash(*notes));
    // A copy, because rows is assigned again further down and the pointers into it end there.
    const LaunchItem notesItem = notes->item;

    // The system's entry: off through a copy of it that hides it, on again without the copy.
    const auto copy = config() / "autostart/tool.desktop";
    EXPECT_TRUE(s.setEnabled(false, system1->item));
    // Hidden=true goes in at the end of the main group, before the action group, and the rest of
    // the entry is copied unchanged.
    EXPECT_EQ(read(copy), "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool --tray\nHidden=true\n"
                          "[Desktop Action Quit]\nExec=tool --quit\n");
    rows = s.load();
    ASSERT_EQ(rows.size(), 3u);
    // The copy in the user's folder only hides the entry. The row must go on naming the system's
    // file, or switching it on again would treat the copy as the user's own entry.
    EXPECT_EQ(find(rows, "tool.desktop")->item.plistPath, system);
    EXPECT_TRUE(find(rows, "tool.desktop")->isDisabled);
    EXPECT_TRUE(s.setEnabled(true, find(rows, "tool.desktop")->item));
    // With the copy gone the system's entry applies again, including later changes to it.
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(find(s.load(), "tool.desktop")->isDisabled);

    // The user's own entry: switched in place, whichever key had it off.
    EXPECT_TRUE(s.setEnabled(true, notesItem));
    // Switching on removes the key that had the entry off and adds nothing in its place.
    EXPECT_EQ(read(own), "[Desktop Entry]\nName=Notes\nExec=/opt/notes/notes\n");
    EXPECT_TRUE(s.setEnabled(false, notesItem));
    // Switching off writes the standard Hidden key, not the GNOME one that was there before, so a
    // round trip may change which key is used.
    EXPECT_EQ(read(own), "[Desktop Entry]\nName=Notes\nExec=/opt/notes/notes\nHidden=true\n");

    // An entry the system ships switched off gets a copy that switches it on.
    const auto off = entry(temp.path() / "etc-xdg/autostart/quiet.desktop", "[Desktop Entry]\nExec=tool\nHidden=true\n");
    rows = s.load();
    const auto quiet = find(rows, "quiet.desktop");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->isDisabled);
    EXPECT_TRUE(s.setEnabled(true, quiet->item));
    // Removing a copy would not help here, as the system's own file has the entry off; the copy is
    // written without the Hidden line instead.
    EXPECT_EQ(read(config() / "autostart/quiet.desktop"), "[Desktop Entry]\nExec=tool\n");
    EXPECT_FALSE(find(s.load(), "quiet.desktop")->isDisabled);
    // The system's file is left as it was; the change is for this user alone.
    EXPECT_EQ(read(off), "[Desktop Entry]\nExec=tool\nHidden=true\n");
}

TEST_F(BackgroundSessionItemsTest, AutostartEntriesThatCannotBeSwitchedSaySo) {
    auto s = service();
    const auto path = entry(temp.path() / "etc-xdg/autostart/tool.desktop", "[Desktop Entry]\nExec=tool\n");
    // A file in the place of the user's autostart folder: the copy cannot be written.
    temp.write("home/.config/autostart", "not a folder");
    // A valid item whose file exists, so that the folder is the only reason left for the switch to
    // fail.
    const LaunchItem item{"tool.desktop", path, Scope::globalAutostart, std::nullopt, {}};
    EXPECT_EQ(failureOf(s.setEnabled(false, item)), Failure::refused);
    EXPECT_EQ(log.lines().size(), 1u);
    // The label becomes the name of a file in the user's folder. It must not lead out of that
    // folder, has to end in .desktop and needs something before the ending.
    for (const auto& name : {"../escape.desktop", "tool.txt", ".desktop"})
        EXPECT_EQ(failureOf(s.setEnabled(false, LaunchItem{name, path, Scope::globalAutostart, std::nullopt, {}})),
                  Failure::refused)
            << name;
    // The item's own file is gone.
    EXPECT_EQ(failureOf(s.setEnabled(false, LaunchItem{"gone.desktop", (temp.path() / "gone.desktop").string(),
                                                       Scope::userAutostart, std::nullopt, {}})),
              Failure::refused);
}

// The tab's message says which of the three ways a switch ended, and the list is read again each time.
TEST_F(BackgroundSessionItemsTest, TheModelTellsAMissingManagerFromARefusal) {
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon did not start a private bus";
    unit(userUnits() / "sync.service", program("syncd"));
    auto& host = test::simulatedHost();
    // The model gets a service that still points at this fixture's manager and jobs, and puts its
    // work on the shared simulated host, so the queue has to be drained after each call.
    BackgroundItemsModel model(std::make_shared<BackgroundItemsService>(service()), host.mainQueue,
                               host.executor.serialLane("background-items"));
    model.reload();
    host.mainQueue.runUntilIdle();
    ASSERT_EQ(model.rows().size(), 1u);
    // The bus runs but no manager has claimed its name yet, which gives the first of the two
    // messages.
    model.setEnabled(false, model.rows()[0]);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(model.message(), "The service manager isn't running, so nothing was changed.");

    // Started only now, with the same model and service, so the manager has to be looked for at
    // each request and its absence not remembered.
    ASSERT_TRUE(startStandIn());
    standIn.refuse("DisableUnitFiles");
    model.setEnabled(false, model.rows()[0]);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(model.message(), "The system didn't accept the change: Access denied");
    EXPECT_TRUE(model.rows()[0].isStateKnown); // read again, from the manager this time
}

} // namespace
} // namespace corvella
