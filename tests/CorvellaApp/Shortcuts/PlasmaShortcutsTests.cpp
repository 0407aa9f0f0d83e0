// The global shortcuts in real KDE Plasma sessions (X11 on Xvfb, and Wayland with Xwayland): the
// program, started as a client of the session, binds its shortcuts through the desktop portal (they
// land in the desktop's kglobalshortcutsrc under one component, "corvella" on Plasma 5.27 and
// "token_corvella" on Plasma 6), no window of the desktop's settings opens on the way, and the keys
// pressed while KWrite has the keyboard open the clipboard panel and the menu bar panel, and Escape
// closes them. On X11 an item chosen in either panel is pasted into KWrite, which has the keyboard
// again. Skipped where Plasma is not installed.
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/PlasmaSession.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace KernelFile = corvella::host::KernelFile;
using corvella::test::PlasmaSession;

namespace {

const std::string program = CORVELLA_TEST_PROGRAM;
constexpr int clipboardPanelWidth = 380;
constexpr int clipboardPanelHeight = 460;
constexpr int menuBarPanelWidth = 360;
constexpr int menuBarPanelHeight = 500;

std::string globalShortcuts(const PlasmaSession& session) {
    return KernelFile::read(session.home() / ".config" / "kglobalshortcutsrc").value_or("");
}

// The lines of the desktop's component for the program; empty while there is none. Plasma 5.27's
// portal names the component after the portal session's name ("corvella"); Plasma 6's, for a
// program with no application id of its own, after that name with "token_" before it.
std::string corvellaComponent(const PlasmaSession& session) {
    const std::string all = globalShortcuts(session);
    std::size_t start = all.find("[corvella]\n");
    if (start == std::string::npos)
        start = all.find("[token_corvella]\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = all.find("\n[", start + 1);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool clipboardPanelShown(const PlasmaSession& session) {
    return session.showsXWindow("corvella", clipboardPanelWidth, clipboardPanelHeight);
}

bool menuBarPanelShown(const PlasmaSession& session) {
    return session.showsXWindow("corvella", menuBarPanelWidth, menuBarPanelHeight);
}

// A panel is seen on the screen before the window manager has handed it the keyboard: a key pressed
// in between goes to the window that had it. Waits for the keyboard as a user sees the panel ready.
bool panelHasTheKeyboard(PlasmaSession& session) {
    return QTest::qWaitFor([&] { return session.hasFocus("corvella"); }, 5000);
}

class PlasmaShortcutsTest : public corvella::test::DesktopSessionTest<PlasmaSession> {
protected:
    void TearDown() override {
        // Ended before the next test starts its own copy, which would otherwise hand over to it.
        for (const auto& process : {corvella_, kwrite_}) {
            if (process) {
                process->terminate();
                process->waitForExit();
            }
        }
        DesktopSessionTest::TearDown();
    }

    // KWrite with a document of its own, then the program, whose main window comes up over it;
    // KWrite gets the keyboard back. Returns once the program's shortcuts are bound.
    void startOverKWrite(const std::string& document) {
        // A wallet opened at login, as a user who set one up has: the program's first start would
        // otherwise have KDE Wallet ask for one, and the prompt would hold the keyboard.
        ASSERT_TRUE(session_->openWalletAsLogin()) << "KDE Wallet could not be opened as at login";
        const std::filesystem::path file = session_->home() / "typed.txt";
        std::ofstream(file) << document;
        kwrite_ = session_->openApplication("kwrite", {file.string()}, "kwrite");
        ASSERT_TRUE(kwrite_) << "KWrite did not come up";
        corvella_ = session_->launch(program, {});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return corvellaComponent(*session_).find("clipboardPanel=Meta+Shift+V,") != std::string::npos;
            },
            30000))
            << "the shortcuts were never bound:\n"
            << globalShortcuts(*session_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session_->windowGeometry("corvella").has_value(); }, 30000))
            << "the main window did not come up";
        // As a click on it would; asked again until it has kept the keyboard for two seconds (the
        // focus moves once KWin has handled the request, and the main window, which comes up at the
        // start, may take the keyboard later still).
        int keptFor = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (session_->hasFocus("kwrite")) {
                    keptFor += 1;
                } else {
                    keptFor = 0;
                    session_->activateWindow("kwrite");
                }
                QTest::qWait(250);
                return keptFor >= 8;
            },
            30000))
            << "the keyboard stays with " << session_->activeWindowClass().value_or("?");
    }

    std::shared_ptr<corvella::host::ChildProcess> kwrite_;
    std::shared_ptr<corvella::host::ChildProcess> corvella_;
};

TEST_P(PlasmaShortcutsTest, TheShortcutsAreBoundWithoutAWindowAndOpenThePanelsOverKWrite) {
    startOverKWrite("Keys typed here\n");
    // One component, named the same at every start, holding all six at their keys.
    const std::string component = corvellaComponent(*session_);
    for (const char* binding :
         {"clipboardPanel=Meta+Shift+V,Meta+Shift+V,Corvella: Open the clipboard history",
          "togglePanel=Ctrl+Alt+D,Ctrl+Alt+D,", "keepAwake=Ctrl+Alt+A,Ctrl+Alt+A,",
          "pickColor=Ctrl+Alt+C,Ctrl+Alt+C,", "pinWindow=Ctrl+Alt+T,Ctrl+Alt+T,",
          "dropZone=Ctrl+Alt+Z,Ctrl+Alt+Z,"})
        EXPECT_NE(component.find(binding), std::string::npos) << binding << " is not in\n" << component;
    EXPECT_EQ(globalShortcuts(*session_).find("corvella_session"), std::string::npos);
    // The desktop's settings never came up: binding asks nothing of the user.
    EXPECT_FALSE(session_->windowGeometry("systemsettings"));
    EXPECT_FALSE(session_->windowGeometry("kcmshell5"));
    EXPECT_FALSE(session_->windowGeometry("kcmshell6"));

    ASSERT_TRUE(session_->pressKeys({"Shift_L", "Super_L", "v"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardPanelShown(*session_); }, 15000))
        << "Shift+Super+V did not open the clipboard panel";
    session_->screenshot(session_->logFolder() / "clipboard-panel-over-kwrite.png");
    EXPECT_TRUE(panelHasTheKeyboard(*session_))
        << "the keyboard stays with " << session_->activeWindowClass().value_or("?");
    ASSERT_TRUE(session_->pressKeys({"Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clipboardPanelShown(*session_); }, 5000))
        << "Escape left the panel";

    // Pressed once more when the panel is not up: on a busy machine the main window of a first
    // start can take the keyboard back some seconds after it came up, closing a panel just opened.
    ASSERT_TRUE(session_->pressKeys({"Control_L", "Alt_L", "d"}));
    bool opened = QTest::qWaitFor([&] { return menuBarPanelShown(*session_); }, 7000);
    if (!opened) {
        ASSERT_TRUE(session_->pressKeys({"Control_L", "Alt_L", "d"}));
        opened = QTest::qWaitFor([&] { return menuBarPanelShown(*session_); }, 8000);
    }
    EXPECT_TRUE(opened) << "Ctrl+Alt+D did not open the menu bar panel";
    EXPECT_TRUE(panelHasTheKeyboard(*session_))
        << "the keyboard stays with " << session_->activeWindowClass().value_or("?");
    ASSERT_TRUE(session_->pressKeys({"Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menuBarPanelShown(*session_); }, 5000))
        << "Escape left the panel";
    EXPECT_FALSE(session_->windowGeometry("systemsettings"));
}

// An item chosen in either panel goes to KWrite: the keyboard goes back to KWrite, which had it
// before the panel opened, and the paste keystroke follows. (A synthetic keystroke reaches only X11
// windows: on X11 alone.)
TEST_P(PlasmaShortcutsTest, AnItemChosenInEitherPanelIsPastedIntoKWrite) {
    if (GetParam() != PlasmaSession::Kind::x11)
        GTEST_SKIP() << "keystrokes reach no native Wayland window";
    startOverKWrite("seed");
    const std::filesystem::path file = session_->home() / "typed.txt";
    // Copied in KWrite: the history records it.
    ASSERT_TRUE(session_->pressKeys({"Control_L", "a"}));
    ASSERT_TRUE(session_->pressKeys({"Control_L", "c"}));
    QTest::qWait(1500);
    ASSERT_TRUE(session_->pressKeys({"Control_L", "End"}));

    const auto chooseTheNewestIn = [&](const std::vector<std::string>& keys, int width, int height) {
        ASSERT_TRUE(session_->pressKeys(keys));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session_->showsXWindow("corvella", width, height); }, 15000))
            << "the panel did not open";
        EXPECT_TRUE(panelHasTheKeyboard(*session_))
            << "the keyboard stays with " << session_->activeWindowClass().value_or("?");
        ASSERT_TRUE(session_->pressKeys({"Return"}));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !session_->showsXWindow("corvella", width, height); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session_->hasFocus("kwrite"); }, 5000))
            << "the keyboard went to " << session_->activeWindowClass().value_or("?");
        QTest::qWait(1000);
    };
    chooseTheNewestIn({"Shift_L", "Super_L", "v"}, clipboardPanelWidth, clipboardPanelHeight);
    chooseTheNewestIn({"Control_L", "Alt_L", "d"}, menuBarPanelWidth, menuBarPanelHeight);
    session_->screenshot(session_->logFolder() / "pasted-into-kwrite.png");
    ASSERT_TRUE(session_->pressKeys({"Control_L", "s"}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return KernelFile::read(file).value_or("").find("seedseedseed") != std::string::npos; }, 5000))
        << "KWrite holds: " << KernelFile::read(file).value_or("");
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PlasmaShortcutsTest,
                         ::testing::Values(PlasmaSession::Kind::x11, PlasmaSession::Kind::wayland),
                         corvella::test::kindTestName);

} // namespace
