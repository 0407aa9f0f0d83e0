#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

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

} // namespace
