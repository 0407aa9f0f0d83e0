/*
 * Drives the menu bar panel's drop zone section against a real DropZoneController running on the
 * simulated host. The section only holds references to the controller and the hot key service, so
 * each test builds the fixture first and the section after it. Input goes in through the button,
 * the controller or the hot key manager, and the result is read back from widget texts and the
 * controller's state, which covers the link between section and controller in both directions.
 */
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZoneSection.h"
#include "CorvellaApp/MenuBar/ToolsTab.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <string>
#include <vector>

using namespace corvella;

namespace {

// Gives null when no child carries this object name, so callers assert on the result before using
// it.
QPushButton* toggleButton(const QWidget& section) {
    return section.findChild<QPushButton*>(QStringLiteral("dropZoneToggleButton"));
}

TEST(DropZoneSectionTest, TheButtonClosesTheMenuBarPanelThenShowsOrHidesTheShelf) {
    test::DropZoneFixture f;
    // Must be set before the click, because the shelf is placed from the pointer when it is shown.
    f.simulated.dragMonitor.pointer = {700, 450};
    // The panel callback and the controller's signal write to one list, so comparing it checks
    // their order as well as their number.
    std::vector<std::string> events;
    QObject::connect(f.controller.get(), &DropZoneController::panelVisibleChanged, f.controller.get(),
            [&events](bool visible) { events.push_back(visible ? "shelf shown" : "shelf hidden"); });
    DropZoneSection section({.dropZone = *f.controller, .globalHotKeys = f.simulated.globalHotKeys},
                            [&events] { events.push_back("panel closed"); });
    QPushButton* button = toggleButton(section);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Show");

    button->click();
    EXPECT_EQ(events, (std::vector<std::string>{"panel closed", "shelf shown"}));
    EXPECT_TRUE(f.controller->isPanelVisible());
    EXPECT_EQ(button->text(), "Hide");
    // Centred on the pointer, not as a drag: an empty shelf stays after the button goes up.
    const QWidget* panel = f.controller->panel();
    // With a panel 300 wide, for example, x would have to be 550.
    EXPECT_EQ(panel->x() + panel->width() / 2, 700);

    button->click();
    EXPECT_EQ(events, (std::vector<std::string>{"panel closed", "shelf shown", "panel closed", "shelf hidden"}));
    EXPECT_FALSE(f.controller->isPanelVisible());

    // Shown from elsewhere (its shortcut), the button follows.
    f.controller->toggle();
    EXPECT_EQ(button->text(), "Hide");
    f.controller->hide();
    EXPECT_EQ(button->text(), "Show");
}

TEST(DropZoneSectionTest, TheHintNamesTheShelfShortcut) {
    test::DropZoneFixture f;
    const QString defaultHint = QString::fromUtf8(
        "Shake a file as you drag it, drag it to the middle of the screen's top edge, or press Ctrl+Alt+Z.");
    // No hot key manager is passed here, and the hint still has to name the default shortcut.
    DropZoneSection withoutManager({.dropZone = *f.controller, .globalHotKeys = f.simulated.globalHotKeys},
                                   {});
    auto* hint = withoutManager.findChild<QLabel*>(QStringLiteral("shortcutHint_dropZone"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), defaultHint);

    HotKeyManager manager({f.simulated.userDefaults, f.simulated.globalHotKeys, f.simulated.mainQueue},
                          [](HotKeyAction) {});
    manager.start();
    DropZoneSection section(
        {.dropZone = *f.controller, .hotKeys = &manager, .globalHotKeys = f.simulated.globalHotKeys}, {});
    // The first section is still alive with a label of the same name, so the pointer is fetched
    // again from the new section.
    hint = section.findChild<QLabel*>(QStringLiteral("shortcutHint_dropZone"));
    EXPECT_EQ(hint->text(), defaultHint);
    // The label found above is read again without a new lookup, so the section has to rewrite its
    // text in place.
    manager.update(HotKeyAction::dropZone, HotKey{.keyCode = 6, .carbonModifiers = HotKey::cmdKey});
    EXPECT_EQ(hint->text(), QString::fromUtf8("Shake a file as you drag it, drag it to the middle of the "
                                              "screen's top edge, or press Super+Z."));
}

} // namespace
