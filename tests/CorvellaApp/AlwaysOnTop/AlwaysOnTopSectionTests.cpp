/*
 * Drives the always-on-top section the way a user would, against a simulated desktop where one
 * Editor process owns four windows. show() builds the section on a real controller with fake
 * window streams, and pin() clicks its button. The click reaches the controller and comes back as
 * rows, which the tests find by object name. The section depends on objects of the fixture and, in
 * one test, on a local hot key manager, so it is destroyed before them.
 */
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopSection.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "tests/CorvellaApp/AlwaysOnTop/FakeWindowStreams.h"
#include "tests/support/AppRig.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

class AlwaysOnTopSectionTest : public ::testing::Test, protected test::AppRig {
protected:
    // Both flags are set before refresh() so that the permissions are read as granted; a later
    // change of a flag needs another refresh().
    AlwaysOnTopSectionTest() {
        sim.accessibility.trusted = true;
        sim.screenCapture.granted = true;
        permissions.refresh();
        editor = sim.workspace.launch("org.example.Editor", "Editor");
        sim.workspace.installed.push_back({"org.example.Editor", "Editor", "text-editor"});
        sim.desktop.addApplication(std::int32_t(editor.processIdentifier), "org.example.Editor", "Editor");
        for (std::uint32_t number : {10u, 11u, 12u, 13u})
            sim.desktop.addWindow(number, std::int32_t(editor.processIdentifier),
                                  number == 10 ? std::string(200, 'x') : "window " + std::to_string(number));
    }
    ~AlwaysOnTopSectionTest() override {
        // The section goes first, then the deletions queued with deleteLater() run at once, while
        // the controller and the other members still exist.
        section.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // toggleWindowInFront is handed over here, so a test that wants its own action sets it before
    // calling show().
    AlwaysOnTopSection& show(HotKeyManager* hotKeys = nullptr) {
        section = std::make_unique<AlwaysOnTopSection>(AlwaysOnTopSection::Dependencies{
            .alwaysOnTop = controller,
            .permissions = permissions,
            .hotKeys = hotKeys,
            .workspace = sim.workspace,
            .globalHotKeys = sim.globalHotKeys,
            .showToolsPage = [this] { ++toolsPages; },
            .toggleWindowInFront = toggleWindowInFront,
        });
        section->resize(320, 300);
        section->show();
        return *section;
    }
    template <class T> T* child(const QString& name) const { return section->findChild<T*>(name); }
    // The window comes to the front and its application is activated before the click, because the
    // button by default pins what is in front at that moment.
    void pin(std::uint32_t number) {
        sim.desktop.bringToFront(number);
        sim.workspace.activate(editor.processIdentifier);
        QTest::mouseClick(child<QPushButton>("pinWindowButton"), Qt::LeftButton);
    }
    // Reads the container's direct children in their order and takes text(), which holds the full
    // title even where the label shows a shortened one.
    std::vector<QString> rowTitles() const {
        std::vector<QString> titles;
        for (QWidget* row : section->findChild<QWidget*>("pinRows")->findChildren<QWidget*>(
                 QRegularExpression("^pinRow_"), Qt::FindDirectChildrenOnly))
            titles.push_back(row->findChild<ElidedLabel*>("pinTitle")->text());
        return titles;
    }

    host::SimulatedHost& sim = test::simulatedHost();
    test::FakeWindowStreams streams;
    int beeps = 0;
    int toolsPages = 0;
    // What the button does instead of pinning the window in front at the click, when set.
    std::function<void()> toggleWindowInFront;
    host::RunningApplication editor;
    // Members are destroyed in reverse order: placed here, the controller outlives the section but
    // not the streams and the beep counter it was given.
    AlwaysOnTopController controller{windowEnvironment(),
                                     {
                                         .streams = streams,
                                         .focusHistory = {},
                                         .ownPid = 1,
                                         .beep = [this] { ++beeps; },
                                         .showToolsPage = {},
                                         .focusWindow = {},
                                     }};
    std::unique_ptr<AlwaysOnTopSection> section;
};

} // namespace

TEST_F(AlwaysOnTopSectionTest, TheHintShowsUntilAWindowIsPinnedAndTheButtonStopsAtThree) {
    HotKeyManager manager{{sim.userDefaults, sim.globalHotKeys, sim.mainQueue}, [](HotKeyAction) {}};
    show(&manager);
    auto* hint = child<QLabel>("pinHint");
    auto* button = child<QPushButton>("pinWindowButton");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(
        QString::fromStdString(manager.hotKey(HotKeyAction::pinWindow).displayString(sim.globalHotKeys))));
    EXPECT_FALSE(child<QWidget>("pinPermissionWarning")->isVisible());
    EXPECT_TRUE(button->isEnabled());

    pin(11);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(rowTitles(), (std::vector<QString>{"window 11"}));
    pin(12);
    pin(13);
    EXPECT_EQ(rowTitles().size(), 3u);
    EXPECT_FALSE(button->isEnabled());

    // Unpinning from a row enables the button again.
    QWidget* row = child<QWidget>("pinRow_12");
    auto* unpin = row->findChild<QPushButton*>("unpinButton");
    EXPECT_EQ(unpin->toolTip(), "Unpin");
    EXPECT_EQ(unpin->accessibleName(), "Unpin window 12");
    QTest::mouseClick(unpin, Qt::LeftButton);
    EXPECT_EQ(rowTitles(), (std::vector<QString>{"window 11", "window 13"}));
    EXPECT_TRUE(button->isEnabled());
    section.reset(); // before the manager its hint follows
}

TEST_F(AlwaysOnTopSectionTest, AMissingPermissionShowsTheWarningAboveTheRowsAndLeadsToTheToolsPage) {
    show();
    pin(11);
    // Only screen capture is withdrawn, yet the warning names both permissions, and the row
    // already pinned stays.
    sim.screenCapture.granted = false;
    permissions.refresh();
    auto* warning = child<QPushButton>("pinPermissionWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), "Needs Accessibility and Screen Recording");
    EXPECT_FALSE(child<QLabel>("pinHint")->isVisible());
    EXPECT_FALSE(child<QPushButton>("pinWindowButton")->isEnabled());
    EXPECT_EQ(rowTitles(), (std::vector<QString>{"window 11"}));
    QTest::mouseClick(warning, Qt::LeftButton);
    EXPECT_EQ(toolsPages, 1);
}

TEST_F(AlwaysOnTopSectionTest, ALongTitleStaysOnOneLineAndAQuitApplicationLeavesNoIcon) {
    show();
    pin(10);
    auto* title = child<ElidedLabel>("pinTitle");
    EXPECT_EQ(title->text(), QString(200, 'x'));
    // 200 letters do not fit a section 320 pixels wide, so the shown text carries an ellipsis
    // (U+2026) while text() stays whole.
    EXPECT_TRUE(title->shownText().contains(QChar(0x2026)));
    // The row of a window whose application has no icon (or has quit) has none.
    EXPECT_EQ(child<QLabel>("pinIcon") != nullptr, !QIcon::fromTheme("text-editor").isNull());
}

// In the tray's panel the panel has the front by the time its button is clicked: the button pins
// the window that was in front before the panel opened.
TEST_F(AlwaysOnTopSectionTest, PinWindowInFrontCanPinTheWindowTakenBeforeThePanelOpened) {
    sim.desktop.bringToFront(11);
    sim.workspace.activate(editor.processIdentifier);
    // Read while window 11 is in front. Window 12 comes forward before the click, so pinning the
    // front window at the click would give a row for 12 instead.
    const auto taken = controller.windowInFront();
    toggleWindowInFront = [&] { controller.toggle(taken); };
    show();
    sim.desktop.bringToFront(12);
    QTest::mouseClick(child<QPushButton>("pinWindowButton"), Qt::LeftButton);
    EXPECT_EQ(rowTitles(), (std::vector<QString>{"window 11"}));
    EXPECT_EQ(beeps, 0);
}
