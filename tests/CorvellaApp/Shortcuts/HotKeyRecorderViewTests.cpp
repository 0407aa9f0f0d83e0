/*
 * Records shortcuts through a row of widgets and checks what the hot key manager holds afterwards.
 * The fixture joins a HotKeyManager to a simulated host. Keys are sent to a plain text field, so
 * whatever the recorder takes is missing from the field's text, and the main queue has to run
 * before the result can be read. Presses of global shortcuts come in through the simulated host
 * instead, and the manager either hands them to a recording row or runs their action. Two smaller
 * groups of tests check how Qt modifiers and key events turn into the stored masks and key codes.
 */
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/Shortcuts/KeyEventCodes.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

// Member order matters here. The manager's callback writes to `ran`, and the view is built from
// the manager and the window, so each comes after what it uses. The window owns the field and the
// view as children and is destroyed before the manager, so the view never outlives the manager it
// refers to.
class HotKeyRecorderViewTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    // The actions the manager ran, in order.
    std::vector<HotKeyAction> ran;
    // The callback only notes the action, which lets a test tell a press that ran its action from
    // one that a recording row took.
    HotKeyManager manager{{sim.userDefaults, sim.globalHotKeys, sim.mainQueue},
                          [this](HotKeyAction action) { ran.push_back(action); }};
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    HotKeyRecorderView* view = new HotKeyRecorderView(
        QStringLiteral("Clipboard panel"), HotKeyAction::clipboardPanel, manager, sim.mainQueue, &window);

    void SetUp() override {
        manager.start();
        window.show();
        // With the focus here, a key the recorder lets through shows up as text.
        field->setFocus();
    }
    // Searches below the current `view` by object name, so it follows a test that puts another
    // view there. The result is null if no child has that name.
    QPushButton* button() const {
        return view->findChild<QPushButton*>(QStringLiteral("hotKeyRecordButton"));
    }
    QPushButton* cancel() const {
        return view->findChild<QPushButton*>(QStringLiteral("hotKeyCancelButton"));
    }
    QWidget* warning() const { return view->findChild<QWidget*>(QStringLiteral("hotKeyWarning")); }
    // The recorder takes a key at once but acts on it in a main queue task, so the queue is
    // drained before the caller checks anything.
    void type(char character, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(field, character, modifiers);
        sim.mainQueue.runUntilIdle();
    }
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(field, key, modifiers);
        sim.mainQueue.runUntilIdle();
    }
};

} // namespace

namespace {

struct ModifierCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    // The modifier bits expected in a stored HotKey.
    std::uint32_t mask;
    // Whether a key pressed with these modifiers may end a recording; Shift and the keypad flag do
    // not count.
    bool records;
};

class KeyEventModifiersTest : public ::testing::TestWithParam<ModifierCase> {};

} // namespace

TEST_P(KeyEventModifiersTest, FlagsBecomeTheMask) {
    const ModifierCase& c = GetParam();
    EXPECT_EQ(KeyEventCodes::carbonModifiers(c.modifiers), c.mask);
    EXPECT_EQ(KeyEventCodes::hasCommandOptionOrControl(c.modifiers), c.records);
}

// The bits can be read off the cases: Shift is 0x0200, Super with Shift is 0x0300, so Super is
// 0x0100. Control is 0x1000, which leaves 0x0800 for Alt in 0x1800. All four add up to 0x1B00. The
// keypad flag adds no bit, so Control on the keypad gives the same mask as Control elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, KeyEventModifiersTest,
    ::testing::Values(ModifierCase{"none", Qt::NoModifier, 0, false},
                      ModifierCase{"shift", Qt::ShiftModifier, 0x0200, false},
                      ModifierCase{"controlAlt", Qt::ControlModifier | Qt::AltModifier, 0x1800, true},
                      ModifierCase{"superShift", Qt::MetaModifier | Qt::ShiftModifier, 0x0300, true},
                      ModifierCase{
                          "all", Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier,
                          0x1B00, true},
                      ModifierCase{"keypadControl", Qt::KeypadModifier | Qt::ControlModifier, 0x1000, true},
                      ModifierCase{"keypad", Qt::KeypadModifier, 0, false}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

TEST(KeyEventCodesTest, APhysicalKeyCodeWinsOverTheKeyQtNames) {
    // X11 reports the input layer's code + 8.
    QKeyEvent fromScanCode(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, 30 + 8, 0, 0);
    // 38 less 8 is 30, and that code decides, although Qt calls the key Q.
    EXPECT_EQ(KeyEventCodes::virtualKeyCode(fromScanCode), 0u); // the key where A is on a US layout
    // Control held by itself is no key to record, so the result has to test false.
    QKeyEvent modifierOnly(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(KeyEventCodes::virtualKeyCode(modifierOnly));
}

TEST_F(HotKeyRecorderViewTest, RecordsAComboWithControlOptionOrCommand) {
    // The combination before any recording is key 9 with 0x0300; the tests below that expect no
    // change compare with that pair.
    EXPECT_EQ(button()->text(), QStringLiteral("Shift+Super+V"));
    EXPECT_GE(button()->minimumWidth(), 110);
    EXPECT_TRUE(cancel()->isHidden());
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_TRUE(view->isRecording());
    EXPECT_EQ(button()->text(), QString::fromUtf8("Press keys…"));
    EXPECT_FALSE(cancel()->isHidden());

    // A alone and Shift-A go to the focused field; recording goes on.
    type('a', Qt::NoModifier);
    type('A', Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("aA"));
    EXPECT_TRUE(view->isRecording());

    type(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(view->isRecording());
    // Key 40 is K, and 0x1800 is Control (0x1000) plus Alt (0x0800).
    EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), (HotKey{40, 0x1800}));
    EXPECT_EQ(button()->text(), QStringLiteral("Ctrl+Alt+K"));
    // The press that ended the recording was taken by the recorder and did not reach the field.
    EXPECT_EQ(field->text(), QStringLiteral("aA"));

    // Not recording any more: keys pass.
    type('b', Qt::NoModifier);
    EXPECT_EQ(field->text(), QStringLiteral("aAb"));
}

TEST_F(HotKeyRecorderViewTest, EscCancelsWhateverModifiersAreHeld) {
    // Super makes the second case a combination that could be recorded, so Esc has to be checked
    // before the modifiers are.
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
                                            Qt::KeyboardModifiers(Qt::MetaModifier | Qt::ShiftModifier)}) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "alone" : "with Super and Shift");
        view->start();
        type(Qt::Key_Escape, modifiers);
        EXPECT_FALSE(view->isRecording());
        EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), (HotKey{9, 0x0300}));
    }
    // Cancel, a second click on the button and hiding the row also end recording.
    view->start();
    QTest::mouseClick(cancel(), Qt::LeftButton);
    EXPECT_FALSE(view->isRecording());
    view->start();
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_FALSE(view->isRecording());
    view->start();
    view->hide();
    EXPECT_FALSE(view->isRecording());
    // Had hiding left the row recording, this press would have replaced key 9 with key 40.
    type(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), (HotKey{9, 0x0300}));
}

TEST_F(HotKeyRecorderViewTest, AKeyWhoseRecordingArrivesAfterTheRowIsGoneChangesNothing) {
    // The key is taken at once; what it does follows on the main queue, by when the row may be gone.
    for (Qt::Key key : {Qt::Key_K, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_K ? "a combo" : "Esc");
        view = new HotKeyRecorderView(QStringLiteral("Clipboard panel"), HotKeyAction::clipboardPanel, manager,
                                      sim.mainQueue, &window);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        view->show();
        view->start();
        QTest::keyClick(field, key, Qt::ControlModifier);
        // The key has been taken but its task still waits in the queue, so the task runs without
        // its row. Deleting the view also removes it from the window's children, so the window
        // does not delete it again.
        delete view;
        sim.mainQueue.runUntilIdle();
        EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), (HotKey{9, 0x0300}));
    }
}

TEST_F(HotKeyRecorderViewTest, TheWarningShowsWhileTheSystemRefusesTheShortcut) {
    EXPECT_TRUE(warning()->isHidden());
    // The simulated system now refuses key 40 with 0x1000, which is Ctrl+K.
    sim.globalHotKeys.taken = {{40, 0x1000}};
    view->start();
    type(Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(warning()->isHidden());
    // A refused combination does not block the row: recording a free one, Ctrl+J, clears the
    // warning.
    view->start();
    type(Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(warning()->isHidden());
    EXPECT_EQ(button()->text(), QStringLiteral("Ctrl+J"));
}

TEST_F(HotKeyRecorderViewTest, TheRowSaysWhereTheShortcutIsRegisteredAndWhereItWorks) {
    auto* place = view->findChild<QLabel*>(QStringLiteral("hotKeyPlace"));
    ASSERT_NE(place, nullptr);
    struct Case {
        host::HotKeyPlace place;
        const char* says;
    };
    const Case cases[] = {
        {host::HotKeyPlace::desktopShortcuts, "GNOME's keyboard shortcuts"},
        // The desktop keeps the keys it was first given: the row says where they are changed.
        {host::HotKeyPlace::desktopPortal, "desktop's global shortcuts; works in every app. The desktop keeps "
                                           "the keys it was first given: change them later in System Settings › "
                                           "Shortcuts."},
        {host::HotKeyPlace::displayGrab, "X11 display"},
        {host::HotKeyPlace::ownWindowsOnly, "only while Corvella's window is in front"},
    };
    // Counts 40 to 43 through the four cases and is 44 after the loop, so the refused entry below
    // names exactly the combination of the last update.
    std::uint32_t key = 40;
    for (const Case& c : cases) {
        // Set before update(), because the label is read right after it, without running the main
        // queue: the row has to follow the manager at once.
        sim.globalHotKeys.place = c.place;
        manager.update(HotKeyAction::clipboardPanel, {key++, 0x1000});
        EXPECT_TRUE(place->text().contains(QString::fromUtf8(c.says))) << place->text().toStdString();
        EXPECT_FALSE(place->isHidden());
    }
    // A refused shortcut works nowhere: only the warning is shown.
    sim.globalHotKeys.taken = {{key, 0x1000}};
    manager.update(HotKeyAction::clipboardPanel, {key, 0x1000});
    EXPECT_TRUE(place->isHidden());
    EXPECT_FALSE(warning()->isHidden());
}

TEST_F(HotKeyRecorderViewTest, AComboAnotherShortcutHoldsIsRecordedAndSaidToBeTaken) {
    // A global shortcut's press goes to the manager, never to a window: the recorder takes it from
    // there while it records and a window of the application has the keyboard.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const HotKey panelShortcut{2, 0x1800}; // Ctrl+Alt+D, the menu-bar panel's
    view->start();
    ASSERT_TRUE(sim.globalHotKeys.press(panelShortcut.keyCode, panelShortcut.carbonModifiers));
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(ran.empty()); // the panel did not open
    EXPECT_FALSE(view->isRecording());
    // The manager keeps the recorded combination although it could not be registered. That is why
    // the button shows it while failed() lists the action.
    EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), panelShortcut);
    EXPECT_EQ(button()->text(), QStringLiteral("Ctrl+Alt+D"));
    // The combination stays with the panel; the recorded action has none and says so.
    EXPECT_TRUE(manager.failed().contains(HotKeyAction::clipboardPanel));
    EXPECT_FALSE(warning()->isHidden());
    EXPECT_EQ(
        view->findChild<QLabel*>(QStringLiteral("hotKeyWarningText"))->text(),
        QStringLiteral(
            "Another app already uses this shortcut, so it does nothing here. Choose a different one."));
    // The same press, now with no row recording, reaches the panel's action. One entry in `ran`
    // also proves that the earlier press ran nothing later on.
    ASSERT_TRUE(sim.globalHotKeys.press(panelShortcut.keyCode, panelShortcut.carbonModifiers));
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<HotKeyAction>{HotKeyAction::togglePanel}));

    // Recording the free combination of before takes the warning away.
    view->start();
    type(Qt::Key_V, Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_FALSE(manager.failed().contains(HotKeyAction::clipboardPanel));
    EXPECT_TRUE(warning()->isHidden());
}

TEST_F(HotKeyRecorderViewTest, ShortcutsDoTheirActionsWhenNoRowRecordsOrNoWindowHasTheKeyboard) {
    // A failed ASSERT in here leaves only the lambda, not the test; the counts of `ran` below
    // would then come out too low.
    const auto pressPanel = [this] {
        ASSERT_TRUE(sim.globalHotKeys.press(2, 0x1800));
        sim.mainQueue.runUntilIdle();
    };
    pressPanel();
    EXPECT_EQ(ran.size(), 1u);

    // Another application has the keyboard: the shortcut works as ever and recording goes on.
    view->start();
    corvella::test::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    pressPanel();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(view->isRecording());
    EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), (HotKey{9, 0x0300}));

    // Cancelled, hidden or gone, a row takes no press any more.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->stop();
    pressPanel();
    view->start();
    view->hide();
    pressPanel();
    view->show();
    view->start();
    delete view;
    pressPanel();
    // One press before any recording, one with no active window, then one each after stop(),
    // hide() and delete.
    EXPECT_EQ(ran.size(), 5u);
    EXPECT_EQ(manager.hotKey(HotKeyAction::clipboardPanel), (HotKey{9, 0x0300}));
}
