#include "tests/support/SevenZipProgram.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryDirectory.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace {

const QString program = QStringLiteral(CORVELLA_TEST_PROGRAM);

// Without a display to open (none named, or an X server that went away before the program reached
// it), the program ends with a message and status 1, not with the toolkit's abort.
TEST(ProgramStartTest, WithoutADisplayToOpenItEndsWithAMessageNotAnAbort) {
    const QString gone = QStringLiteral(":65431");
    if (std::filesystem::exists("/tmp/.X11-unix/X65431"))
        GTEST_SKIP() << "display " << gone.toStdString() << " exists here";
    struct Case {
        const char* what;
        std::optional<QString> display;
        std::string said;
        bool wayland = false;
    };
    const Case cases[] = {
        {"an X server that is gone", gone, "could not connect to display :65431"},
        {"no display named", std::nullopt, "could not connect to display"},
        // Under Wayland with an X server beside it, the program goes to the X server: no word of
        // the Wayland platform, which it never tries.
        {"a Wayland session whose X server is gone", gone, "could not connect to display :65431", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        if (test.display)
            environment.insert(QStringLiteral("DISPLAY"), *test.display);
        if (test.wayland) {
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("corvella-test-no-such-wayland"));
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        }
        QProcess started;
        started.setProcessEnvironment(environment);
        started.start(program, {});
        ASSERT_TRUE(started.waitForFinished(60000));
        EXPECT_EQ(started.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(started.exitCode(), 1);
        const std::string errors = started.readAllStandardError().toStdString();
        EXPECT_NE(errors.find(test.said), std::string::npos) << errors;
        EXPECT_NE(
            errors.find("corvella: no display could be opened; Corvella needs a desktop session to start."),
            std::string::npos)
            << errors;
        if (test.wayland) {
            EXPECT_EQ(QString::fromStdString(errors).indexOf(QStringLiteral("wayland"), 0, Qt::CaseInsensitive), -1)
                << errors;
        }
    }
}

// Whether a file named `name` is anywhere below `folder`.
bool foundBelow(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->path().filename() == name)
            return true;
    return false;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The extraction queue is made by the first files handed to it, not during the launch: an archive
// named on the command line of the first start is extracted, and so is one a later launch hands
// over to the running copy.
// The program leaves a reserve of the volume it extracts to free (5 % of a large disk), so on a
// machine whose disk is fuller than that it rightly refuses every archive. The running copy gets a
// small volume of its own instead: in a mount namespace of its own, a tmpfs over `archives`, into
// which the archives are copied, where the reserve is a tenth of 64 MiB. The test looks into that
// volume through the program's own view of the files, /proc/<pid>/root.
TEST(ProgramStartTest, AnArchiveOfTheFirstStartAndOneHandedOverLaterAreBothExtracted) {
    corvella::test::PrivateXServer display;
    if (display.name().empty())
        GTEST_SKIP() << "no Xvfb here";
    if (!corvella::test::sevenZipProgram())
        GTEST_SKIP() << "no 7-Zip here";
    corvella::test::TemporaryDirectory folder;
    const std::filesystem::path packed = folder.path() / "packed";
    const std::filesystem::path archives = folder.path() / "archives";
    std::filesystem::create_directories(packed);
    std::filesystem::create_directories(archives);
    for (const char* name : {"first", "second"}) {
        const std::filesystem::path source = folder.path() / name;
        std::filesystem::create_directories(source);
        std::ofstream(source / (std::string(name) + "-one.txt")) << name;
        std::ofstream(source / (std::string(name) + "-two.txt")) << name;
        const std::string pack = "cd '" + source.string() + "' && " + corvella::test::sevenZipCommand() + " a -bso0 -bsp0 -tzip '" +
                                 (packed / (std::string(name) + ".zip")).string() + "' . >/dev/null";
        ASSERT_EQ(std::system(pack.c_str()), 0);
    }
    // The extracted files are shown in the file manager: through a stand-in that only notes it.
    const std::filesystem::path tools = folder.path() / "tools";
    std::filesystem::create_directories(tools);
    const std::filesystem::path opened = folder.path() / "opened";
    std::ofstream(tools / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(tools / "xdg-open", std::filesystem::perms::owner_all);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
    environment.insert(QStringLiteral("PATH"),
                       QString::fromStdString(tools.string()) + QLatin1Char(':') + environment.value("PATH"));
    // Ends with 77 where the namespace or the mount is refused (a container may forbid both).
    const QString onSmallVolume = QStringLiteral(
        "mount -t tmpfs -o size=64m,mode=0700 tmpfs \"$1\" && cp \"$2\"/*.zip \"$1\"/ || exit 77; shift 2; exec \"$@\"");
    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(QStringLiteral("unshare"),
                  {QStringLiteral("--user"), QStringLiteral("--map-current-user"), QStringLiteral("--mount"),
                   QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), onSmallVolume,
                   QStringLiteral("sh"), QString::fromStdString(archives.string()),
                   QString::fromStdString(packed.string()), program,
                   QString::fromStdString((archives / "first.zip").string())});
    if (!running.waitForStarted())
        GTEST_SKIP() << "unshare cannot be started here";
    // The archives' folder as the running copy sees it (the pid is the program's after the execs).
    const std::filesystem::path seen =
        std::filesystem::path("/proc") / std::to_string(running.processId()) / "root" / archives.relative_path();
    const bool first = waitUntil(
        [&] { return running.state() == QProcess::NotRunning || foundBelow(seen, "first-two.txt"); },
        std::chrono::seconds(60)) && running.state() != QProcess::NotRunning;
    if (!first && running.state() == QProcess::NotRunning && running.exitCode() == 77)
        GTEST_SKIP() << "no mount namespace with a tmpfs of its own here: "
                     << running.readAllStandardError().toStdString();

    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(program, {QString::fromStdString((archives / "second.zip").string())});
    const bool handedOver = later.waitForFinished(60000) && later.exitCode() == 0;
    const bool second = handedOver && waitUntil([&] { return foundBelow(seen, "second-two.txt"); },
                                                std::chrono::seconds(60));

    running.terminate();
    if (!running.waitForFinished(20000)) {
        running.kill();
        running.waitForFinished();
    }
    const std::string errors = running.readAllStandardError().toStdString();
    EXPECT_TRUE(first) << errors;
    EXPECT_TRUE(handedOver) << later.readAllStandardError().toStdString();
    EXPECT_TRUE(second) << errors;
}

// Whether the process `pid` has a file whose name holds `fragment` mapped.
bool mapsFile(qint64 pid, const std::string& fragment) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find(fragment) != std::string::npos;
}

// The cipher library of the clipboard history is loaded by the history's first use, not by a
// start: once the start's work after the window is done it is not mapped, and the first copy
// brings it in (the history reads or makes its key and seals the copy).
TEST(ProgramStartTest, TheHistorysCipherIsLoadedByTheFirstCopyNotByTheStart) {
    corvella::test::PrivateXServer display;
    if (display.name().empty())
        GTEST_SKIP() << "no Xvfb here";
    if (std::system("command -v xclip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xclip here";
    corvella::test::PrivateKeyring keyring;
    if (!keyring.unavailableReason().empty())
        GTEST_SKIP() << keyring.unavailableReason();
    ASSERT_TRUE(keyring.start(std::string("correct horse")));

    // The keyring's bus is this process's session bus now, and so the program's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
    environment.insert(QStringLiteral("CORVELLA_LAUNCH_TIMES"), QStringLiteral("1"));
    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(program, {});
    ASSERT_TRUE(running.waitForStarted());
    QByteArray errors;
    const bool started = waitUntil(
        [&] {
            running.waitForReadyRead(100);
            errors += running.readAllStandardError();
            return errors.contains("deferred starts") || running.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(60));
    const bool mappedAfterTheStart = mapsFile(running.processId(), "libcrypto");

    // xclip owns the clipboard with the file's text until it is ended.
    corvella::test::TemporaryDirectory folder;
    std::ofstream(folder.path() / "copied.txt") << "a first copy";
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.start(QStringLiteral("xclip"),
               {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                QString::fromStdString((folder.path() / "copied.txt").string())});
    const bool mappedAfterTheCopy =
        waitUntil([&] { return mapsFile(running.processId(), "libcrypto"); }, std::chrono::seconds(60));

    copy.kill();
    copy.waitForFinished();
    running.terminate();
    if (!running.waitForFinished(20000)) {
        running.kill();
        running.waitForFinished();
    }
    errors += running.readAllStandardError();
    ASSERT_TRUE(started && errors.contains("deferred starts")) << errors.toStdString();
    EXPECT_FALSE(mappedAfterTheStart);
    EXPECT_TRUE(mappedAfterTheCopy) << errors.toStdString() << copy.readAllStandardError().toStdString();
}

} // namespace
