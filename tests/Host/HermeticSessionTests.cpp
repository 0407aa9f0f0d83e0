// Every test program runs in a session of its own: nothing of the user's desktop session can change
// a result or be changed by a test.
#include <QDBusConnection>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// An unset variable reads as "<unset>", which is neither an absolute path nor a bus address, so it
// fails the path checks below. A variable that is set but empty gives "", which the display check
// does not accept as unset.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

// The comparison is on normalized text and never touches the disk, so symbolic links are not
// resolved. With folder /tmp/a, /tmp/a/../b becomes /tmp/b and is refused; the folder itself is
// refused too, since the path must be longer.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::string text = path.lexically_normal().string();
    const std::string prefix = folder.lexically_normal().string();
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TEST(HermeticSessionTest, TheTestProgramReachesNoDisplayAndOnlyFoldersOfItsOwn) {
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"})
        EXPECT_EQ(variable(name), "<unset>") << name;

    const std::filesystem::path home = variable("HOME");
    ASSERT_TRUE(home.is_absolute());
    // The account database gives the user's real home whatever HOME says. Without an entry there
    // is nothing to compare, and the check is skipped.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        EXPECT_NE(home, std::filesystem::path(entry->pw_dir));
    }
    // The parent is the boundary, so folders beside HOME count as the program's own: /tmp/x/home
    // allows /tmp/x/data.
    const std::filesystem::path root = home.parent_path();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const std::string value = variable(name);
        // One folder each, inside the program's own: no search path that goes on to the machine's.
        EXPECT_EQ(value.find(':'), std::string::npos) << name << "=" << value;
        EXPECT_TRUE(isInside(value, root)) << name << "=" << value;
    }
    // Qt works out its folders itself, so its answers are checked as well as the variables.
    EXPECT_TRUE(isInside(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString(), root));
    EXPECT_TRUE(
        isInside(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString(), root));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        EXPECT_TRUE(isInside(folder.toStdString(), root)) << folder.toStdString();
}

TEST(HermeticSessionTest, TheTestProgramReachesNoBusOfTheMachine) {
    // The default buses are not the machine's: nothing answers at either address.
    const std::filesystem::path root = std::filesystem::path(variable("HOME")).parent_path();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"}) {
        const std::string address = variable(name);
        // This must stop the test: "unix:path=" has 10 characters, and substr(10) throws on a
        // shorter value such as "<unset>".
        ASSERT_EQ(address.rfind("unix:path=", 0), 0u) << name << "=" << address;
        EXPECT_TRUE(isInside(address.substr(10), root)) << name << "=" << address;
    }
    EXPECT_FALSE(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hermetic-session"))
            .isConnected());
    EXPECT_FALSE(QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("hermetic-system"))
                     .isConnected());
    // Qt keeps connections by name until they are released here; the checks above are not fatal,
    // so this is reached even when they fail.
    QDBusConnection::disconnectFromBus(QStringLiteral("hermetic-session"));
    QDBusConnection::disconnectFromBus(QStringLiteral("hermetic-system"));
}
