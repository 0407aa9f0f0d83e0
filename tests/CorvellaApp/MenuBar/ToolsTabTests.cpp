/*
 * Drives the tools tab, its color-picker and keep-awake sections and their small labels as real
 * widgets over a simulated host. The fixture builds one controller for each of the two features,
 * and the tests hand them to sections or a whole tab. A test then clicks widgets, triggers menu
 * actions or calls a controller, and compares the texts, swatches and controller state that
 * follow. Time passes only when a test advances the host's main queue, so countdowns are exact.
 * Copied texts and requests to close the panel land in lists on the fixture instead of reaching a
 * clipboard or a window.
 */
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/ColorSwatch.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/ColorPickerSection.h"
#include "CorvellaApp/MenuBar/KeepAwakeSection.h"
#include "CorvellaApp/MenuBar/ToolsTab.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaApp/Widgets/MiniSwitch.h"
#include "CorvellaApp/Widgets/ShortcutHintLabel.h"
#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/AppRig.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// In seconds, the unit of the main queue's advance(): ten of these take a countdown from 1:00:00
// to 50:00.
constexpr double minute = 60;

const PickedColor red(255, 0, 0);
const PickedColor green(0, 255, 0);
const PickedColor blue(0, 0, 255);

// Searches all descendants of the parent, not just its direct children. It uses EXPECT because
// ASSERT cannot be used in a function that returns a value, so a missing widget records a failure
// and still comes back as null. A test that must stop there needs its own check, as the loop over
// the duration buttons has.
template <class T> T* child(const QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Writes separators as "---", so that one list comparison covers the wording, the order and the
// place of the dividers.
QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

// Takes the first item whose text matches exactly. Items inside a submenu are not found from the
// outer menu: go through the action's menu() first, as the palette test does.
QAction* actionNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

// Lets deferred deletions happen, as the event loop would between two user actions.
void settle() {
    // The null receiver stands for every object of this thread, and the event type limits the call
    // to deleteLater() requests. Other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Members are built in declaration order and destroyed in reverse, so both controllers go before
// the settings and the database queue they work with. Sections and tabs are locals of the test
// bodies and are therefore gone before any member is.
class ToolsTabTest : public ::testing::Test {
protected:
    ToolsTabTest() {
        // start() is not called on this controller here. The test of trigger applications calls it
        // once its application runs, while the session tests do without it.
        keepAwake = test::makeKeepAwake(host, settingsSource);

        ColorPickerController::Dependencies colorDependencies{
            .sampler = host.screenColorSampler, .mainQueue = host.mainQueue, .log = host.log};
        colorDependencies.dbQueue = queue;
        // Reads the setting at each call instead of keeping a value, so a test can change the
        // format after the controller exists.
        colorDependencies.copyFormat = [this] { return settings.colorPickerFormat; };
        // Keeps every copied text in order, so a test can check both what was copied and that it
        // was copied once.
        colorDependencies.copyText = [this](const std::string& text) { copies.push_back(text); };
        colorDependencies.closePanel = [this] { events.push_back("closePanel"); };
        colorPicker = std::make_unique<ColorPickerController>(std::move(colorDependencies));
        colorPicker->start();
    }
    // Runs before the members are destroyed, so widgets still waiting for their deferred deletion
    // go while the controllers they were made with are alive.
    ~ToolsTabTest() override { settle(); }

    KeepAwakeSection::Dependencies keepAwakeDependencies() {
        return {.keepAwake = *keepAwake,
                .workspace = host.workspace,
                .mainQueue = host.mainQueue,
                .clock = host.clock};
    }
    ColorPickerSection::Dependencies colorDependencies() {
        return {.colorPicker = *colorPicker, .copyFormat = [this] { return settings.colorPickerFormat; }};
    }
    // Both section makers are empty here, and the tab then leaves out those sections together with
    // their dividers. The stacking test fills them in on its own copy.
    ToolsTab::Dependencies tabDependencies() {
        return {.keepAwake = *keepAwake,
                .colorPicker = *colorPicker,
                .copyFormat = [this] { return settings.colorPickerFormat; },
                .workspace = host.workspace,
                .mainQueue = host.mainQueue,
                .clock = host.clock,
                .makePinSection = {},
                .makeDropZoneSection = {}};
    }

    host::SimulatedHost& host = test::simulatedHost();
    // The temporary AppDatabase is gone after this line, and the shared pointer keeps its queue.
    // The palette test opens a second store on the same queue to read what the controller saved.
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    test::FakeSettingsSource settingsSource;
    // An alias into settingsSource, so it must be declared after it. Writing through it changes
    // what the source holds, with no separate step to publish the change.
    AppSettings& settings = settingsSource.current;
    std::unique_ptr<KeepAwakeController> keepAwake;
    std::unique_ptr<ColorPickerController> colorPicker;
    std::vector<std::string> copies;
    std::vector<std::string> events;
};

// Keep awake

TEST_F(ToolsTabTest, TheKeepAwakeStatusNamesWhatKeepsTheComputerAwake) {
    settings.keepAwakeApps = {"org.example.Editor", "org.example.Gone"};
    // Only one of the two trigger applications is known to the workspace. Its name holds ".app"
    // twice: taking away every occurrence would leave "Mylication", while taking only the ending
    // leaves "My.application".
    host.workspace.installed = {
        {.identifier = "org.example.Editor", .name = "My.application.app", .icon = {}}};
    KeepAwakeSection section(keepAwakeDependencies());
    section.show();
    auto* status = child<QLabel>(&section, "keepAwakeStatus");
    auto* toggle = child<MiniSwitch>(&section, "keepAwakeSwitch");
    EXPECT_EQ(status->text(), "Off: the computer sleeps as usual");
    EXPECT_FALSE(toggle->isChecked());

    // A trigger application keeps the computer awake: the switch stays off, the line names the
    // application with only its trailing ".app" taken away.
    host.workspace.launch("org.example.Editor");
    keepAwake->start();
    // Drains the queue so that work queued by the launch and by start() is done before the reason
    // is read.
    host.mainQueue.runUntilIdle();
    ASSERT_EQ(keepAwake->reason(), KeepAwakeReason::app("org.example.Editor"));
    EXPECT_EQ(status->text(), "On while My.application is open");
    EXPECT_FALSE(toggle->isChecked());

    // One the workspace does not know is named by its identifier.
    host.workspace.quit("org.example.Editor");
    host.workspace.launch("org.example.Gone");
    host.mainQueue.runUntilIdle();
    ASSERT_EQ(keepAwake->reason(), KeepAwakeReason::app("org.example.Gone"));
    EXPECT_EQ(status->text(), "On while org.example.Gone is open");

    // A session wins over the application.
    keepAwake->startSession(0);
    EXPECT_EQ(status->text(), "On until you turn it off");
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(ToolsTabTest, TheSwitchStartsASessionOfTheSetLengthAndTheCountdownRuns) {
    settings.keepAwakeMinutes = 60;
    // The panel's window holds the section.
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* section = new KeepAwakeSection(keepAwakeDependencies(), &panel);
    layout->addWidget(section);
    panel.show();
    auto* status = child<QLabel>(section, "keepAwakeStatus");
    auto* toggle = child<MiniSwitch>(section, "keepAwakeSwitch");
    const Date start = host.clock.now();

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(keepAwake->session());
    // endsAt is empty for a session without end, so this has to hold before the next line reads
    // through it.
    ASSERT_TRUE(keepAwake->session()->endsAt);
    EXPECT_DOUBLE_EQ(keepAwake->session()->endsAt->secondsSince(start), 60 * minute);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(status->text(), "On for 1:00:00 more");

    // The count-down keeps going without anything else changing.
    host.mainQueue.advance(10 * minute);
    EXPECT_EQ(status->text(), "On for 50:00 more");
    // This leaves 3000 - 30.5 = 2969.5 seconds. The expected 49:30 is 2970 seconds, so a started
    // second counts as a whole one; cutting the fraction off would show 49:29.
    host.mainQueue.advance(30.5);
    EXPECT_EQ(status->text(), "On for 49:30 more");

    // While the panel is closed the section stops ticking; opened again it is up to date at once.
    const std::size_t pendingShown = host.mainQueue.pendingCount();
    // Hides the window and not the section, which is how the section loses sight in use. Qt passes
    // the hide and show events on to visible children.
    panel.hide();
    EXPECT_EQ(host.mainQueue.pendingCount(), pendingShown - 1);
    // 2969.5 - 570 leaves 2399.5 seconds, shown as 40:00. No tick ran in between, so the line has
    // to be worked out from the session's end time; counting down from the last shown value would
    // give a stale result.
    host.mainQueue.advance(9 * minute + 30);
    panel.show();
    EXPECT_EQ(status->text(), "On for 40:00 more");
    EXPECT_EQ(host.mainQueue.pendingCount(), pendingShown);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(keepAwake->session());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(status->text(), "Off: the computer sleeps as usual");
}

TEST_F(ToolsTabTest, DurationButtonsReplaceTheSessionAndTheEndTurnsTheSwitchOff) {
    // Taken before the section exists, so the last check of the test also catches a timer that the
    // section itself would leave behind.
    const std::size_t pendingAtRest = host.mainQueue.pendingCount();
    KeepAwakeSection section(keepAwakeDependencies());
    section.show();
    auto* status = child<QLabel>(&section, "keepAwakeStatus");
    auto* toggle = child<MiniSwitch>(&section, "keepAwakeSwitch");

    const struct {
        std::int64_t minutes;
        const char* label;
        const char* title;
    } buttons[] = {
        {0, "∞", "Until turned off"}, {15, "15 min", "15 minutes"}, {30, "30 min", "30 minutes"},
        {60, "1 h", "1 hour"},        {120, "2 h", "2 hours"},      {240, "4 h", "4 hours"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.title);
        // The object name carries the length in minutes, such as keepAwakeDuration_15, and 0 marks
        // the button without end. The later clicks find their buttons by the same names.
        auto* button =
            child<QPushButton>(&section, QStringLiteral("keepAwakeDuration_%1").arg(b.minutes).toLatin1());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.label));
        EXPECT_EQ(button->toolTip(), b.title);
        EXPECT_EQ(button->accessibleName(), b.title);
    }

    QTest::mouseClick(child<QPushButton>(&section, "keepAwakeDuration_30"), Qt::LeftButton);
    EXPECT_EQ(status->text(), "On for 30:00 more");
    // "∞" replaces a timed session by one without end.
    QTest::mouseClick(child<QPushButton>(&section, "keepAwakeDuration_0"), Qt::LeftButton);
    ASSERT_TRUE(keepAwake->session());
    EXPECT_FALSE(keepAwake->session()->endsAt);
    EXPECT_EQ(status->text(), "On until you turn it off");

    QTest::mouseClick(child<QPushButton>(&section, "keepAwakeDuration_15"), Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    // The session ends after 900 seconds. One second more makes sure the queue has passed the end,
    // not just reached it.
    host.mainQueue.advance(15 * minute + 1);
    EXPECT_FALSE(keepAwake->session());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(status->text(), "Off: the computer sleeps as usual");
    // Nothing keeps ticking once the session is over.
    EXPECT_EQ(host.mainQueue.pendingCount(), pendingAtRest);
}

// Color picker

TEST_F(ToolsTabTest, WithoutColorsOnlyTheHeaderAndTheHintShow) {
    ColorPickerSection section(colorDependencies());
    section.show();
    EXPECT_TRUE(child<QLabel>(&section, "colorsEmptyHint")->isVisible());
    EXPECT_EQ(child<QLabel>(&section, "colorsEmptyHint")->text(), "Colors you pick show here.");
    EXPECT_FALSE(child<QWidget>(&section, "colorGrid")->isVisible());
    EXPECT_FALSE(child<QLabel>(&section, "colorCopiedLine")->isVisible());
    EXPECT_TRUE(section.swatches().isEmpty());
    auto* pick = child<QPushButton>(&section, "pickColorButton");
    EXPECT_EQ(pick->text(), "Pick Color");
    EXPECT_EQ(pick->toolTip(), "Hold Shift as you click to pick several colors in a row");

    // The desktop's own picker takes one color a run: Shift is not offered.
    host.screenColorSampler.shiftKeepsPicking = false;
    // A new section is built after the flag changes. It is never shown, so its tooltip must be
    // right from construction on.
    ColorPickerSection once(colorDependencies());
    EXPECT_EQ(child<QPushButton>(&once, "pickColorButton")->toolTip(), "Pick a color from the screen");
}

TEST_F(ToolsTabTest, PinnedColorsComeFirstWithABadgeAndClicksCopyInTheSetFormat) {
    colorPicker->pin(red);
    colorPicker->pin(green);
    colorPicker->unpin(green); // green is now the newest recent color
    colorPicker->pin(blue);
    colorPicker->unpin(blue);
    // pinned: red; recent: blue, green
    settings.colorPickerFormat = ColorFormat::rgb;
    ColorPickerSection section(colorDependencies());
    section.show();
    EXPECT_FALSE(child<QLabel>(&section, "colorsEmptyHint")->isVisible());

    const QList<ColorSwatch*> swatches = section.swatches();
    ASSERT_EQ(swatches.size(), 3);
    EXPECT_EQ(swatches[0]->color(), red);
    EXPECT_EQ(swatches[1]->color(), blue);
    EXPECT_EQ(swatches[2]->color(), green);
    EXPECT_TRUE(swatches[0]->isBadged());
    EXPECT_FALSE(swatches[1]->isBadged());
    // The pinned state is part of the accessible name because the badge can only be seen. The
    // tooltip stays the bare hex value.
    EXPECT_EQ(swatches[0]->accessibleName(), "#FF0000, pinned");
    EXPECT_EQ(swatches[1]->accessibleName(), "#0000FF");
    EXPECT_EQ(swatches[0]->toolTip(), "#FF0000");
    EXPECT_EQ(swatches[0]->size(), QSize(22, 22));

    // The line serves two purposes: it explains the clicks until something is copied, then it
    // confirms the last copy.
    auto* line = child<ElidedLabel>(&section, "colorCopiedLine");
    EXPECT_EQ(line->text(), "Click a color to copy it, right-click for more");
    QTest::mouseClick(swatches[0], Qt::LeftButton);
    EXPECT_EQ(copies, std::vector<std::string>{"rgb(255, 0, 0)"});
    EXPECT_EQ(line->text(), "Copied rgb(255, 0, 0)");
    EXPECT_EQ(section.copied(), "rgb(255, 0, 0)");

    // Picking is the controller's, and leaves the confirmation alone.
    QTest::mouseClick(child<QPushButton>(&section, "pickColorButton"), Qt::LeftButton);
    EXPECT_EQ(events, std::vector<std::string>{"closePanel"});
    EXPECT_TRUE(host.screenColorSampler.isShown());
    // Black is none of the three colors already there, so the pick adds a fourth swatch instead of
    // moving one. The new color is looked for after the queue has run dry.
    ASSERT_TRUE(host.screenColorSampler.pick({.red = 0.0, .green = 0.0, .blue = 0.0}));
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(section.swatches().size(), 4);
    EXPECT_EQ(line->text(), "Copied rgb(255, 0, 0)");
}

TEST_F(ToolsTabTest, TheContextMenuCopiesInAnyFormatWithoutChangingTheSetting) {
    colorPicker->pin(red);
    colorPicker->pin(green);
    colorPicker->unpin(green);
    settings.colorPickerFormat = ColorFormat::rgb;
    ColorPickerSection section(colorDependencies());
    section.show();
    QList<ColorSwatch*> swatches = section.swatches();
    ASSERT_EQ(swatches.size(), 2);

    // Declared after the section, so the menu is deleted first. Deleting a child takes it off its
    // parent in Qt, whereas a menu already deleted along with its swatch would be deleted a second
    // time by this pointer.
    std::unique_ptr<QMenu> pinnedMenu(swatches[0]->makeContextMenu());
    QStringList expected;
    // Builds the list from all formats, so a new format is expected in the menu without a change
    // here. The check on the first entry fixes the hex form at the top.
    for (const ColorFormat format : allCases<ColorFormat>())
        expected << QString::fromStdString(red.string(format));
    EXPECT_EQ(expected.front(), "#FF0000");
    expected << "---"
             << "Unpin"
             << "Add to Palette"
             << "Remove";
    EXPECT_EQ(actionTexts(*pinnedMenu), expected);

    std::unique_ptr<QMenu> recentMenu(swatches[1]->makeContextMenu());
    EXPECT_TRUE(actionTexts(*recentMenu).contains("Pin"));
    EXPECT_FALSE(actionTexts(*recentMenu).contains("Unpin"));

    actionNamed(*pinnedMenu, "#FF0000")->trigger();
    EXPECT_EQ(copies, std::vector<std::string>{"#FF0000"});
    EXPECT_EQ(child<ElidedLabel>(&section, "colorCopiedLine")->text(), "Copied #FF0000");
    EXPECT_EQ(settings.colorPickerFormat, ColorFormat::rgb);
    // The next click copies in the setting's format again.
    QTest::mouseClick(swatches[1], Qt::LeftButton);
    EXPECT_EQ(copies.back(), "rgb(0, 255, 0)");
    EXPECT_EQ(section.copied(), "rgb(0, 255, 0)");
}

TEST_F(ToolsTabTest, PinUnpinAndRemoveFromTheMenuRedrawTheGrid) {
    colorPicker->pin(red);
    colorPicker->pin(green);
    colorPicker->unpin(green);
    ColorPickerSection section(colorDependencies());
    section.show();

    // The menu belongs to the swatch that the change replaces.
    QPointer<ColorSwatch> recent = section.swatches()[1];
    QMenu* menu = recent->makeContextMenu();
    actionNamed(*menu, "Pin")->trigger();
    // The action runs while its menu and swatch are still in use, so the replaced swatch is
    // deleted later, and only this call lets that happen.
    settle();
    EXPECT_TRUE(recent.isNull());
    QList<ColorSwatch*> swatches = section.swatches();
    ASSERT_EQ(swatches.size(), 2);
    EXPECT_TRUE(swatches[0]->isBadged());
    EXPECT_TRUE(swatches[1]->isBadged());
    // The newest pin comes first: green was pinned again after red.
    EXPECT_EQ(colorPicker->history().pinned, (std::vector<PickedColor>{green, red}));

    menu = swatches[0]->makeContextMenu();
    actionNamed(*menu, "Unpin")->trigger();
    settle();
    EXPECT_EQ(colorPicker->history().recent, (std::vector<PickedColor>{green}));

    // Red, still pinned, goes in the first round and green in the second. The swatches are fetched
    // anew each time because the change before has replaced them.
    for (int round = 0; round < 2; ++round) {
        menu = section.swatches().front()->makeContextMenu();
        actionNamed(*menu, "Remove")->trigger();
        settle();
    }
    EXPECT_TRUE(section.swatches().isEmpty());
    EXPECT_TRUE(child<QLabel>(&section, "colorsEmptyHint")->isVisible());
    EXPECT_FALSE(child<QWidget>(&section, "colorGrid")->isVisible());
}

TEST_F(ToolsTabTest, AddToPaletteOffersEveryPaletteAndANewOne) {
    colorPicker->pin(red);
    ColorPickerSection section(colorDependencies());
    section.show();

    std::unique_ptr<QMenu> menu(section.swatches()[0]->makeContextMenu());
    QMenu* palettes = actionNamed(*menu, "Add to Palette")->menu();
    ASSERT_NE(palettes, nullptr);
    EXPECT_EQ(actionTexts(*palettes), QStringList{"New Palette"});

    colorPicker->addPalette(red);
    colorPicker->addPalette(blue);
    // The entries are those of the moment the menu is made, so new palettes need a new menu. The
    // old one is deleted here, and its submenu with it, which is why palettes is fetched again
    // below.
    menu.reset(section.swatches()[0]->makeContextMenu());
    palettes = actionNamed(*menu, "Add to Palette")->menu();
    EXPECT_EQ(actionTexts(*palettes), (QStringList{"Palette 1", "Palette 2", "---", "New Palette"}));
    // Palette 1 was created with red and so already holds this swatch's color; Palette 2 holds
    // only blue and can take it.
    EXPECT_FALSE(actionNamed(*palettes, "Palette 1")->isEnabled());
    EXPECT_TRUE(actionNamed(*palettes, "Palette 2")->isEnabled());

    actionNamed(*palettes, "Palette 2")->trigger();
    EXPECT_EQ(colorPicker->palettes()[1].colors, (std::vector<PickedColor>{blue, red}));

    actionNamed(*palettes, "New Palette")->trigger();
    ASSERT_EQ(colorPicker->palettes().size(), 3u);
    EXPECT_EQ(colorPicker->palettes()[2].name, "Palette 3");
    EXPECT_EQ(colorPicker->palettes()[2].colors, std::vector<PickedColor>{red});
    // Loads through a separate store, so the count comes from the database and not from the
    // controller's memory.
    EXPECT_EQ(ColorPaletteStore{queue}.load().size(), 3u);
}

TEST_F(ToolsTabTest, TheGridWrapsAfterTenColors) {
    colorPicker->pin(PickedColor(1, 1, 1));
    for (int index = 0; index < 20; ++index) {
        // Only the blue part differs, from 0 to 19, so no two colors are equal. With the pinned
        // one this makes 21 swatches: two full rows of ten and a last one at row 2, column 0.
        const PickedColor color(10, 20, index);
        colorPicker->pin(color);
        colorPicker->unpin(color);
    }
    ColorPickerSection section(colorDependencies());
    // Ten swatches of 22 pixels with nine gaps of 8 need 292 pixels, so this width holds a full
    // row with room to spare.
    section.resize(360, 400);
    section.show();
    const QList<ColorSwatch*> swatches = section.swatches();
    ASSERT_EQ(swatches.size(), 21);
    auto* grid = child<QWidget>(&section, "colorGrid");
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    ASSERT_NE(layout, nullptr);
    for (int index = 0; index < swatches.size(); ++index) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        layout->getItemPosition(layout->indexOf(swatches[index]), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, index / 10) << index;
        EXPECT_EQ(column, index % 10) << index;
    }
    // The layout places its widgets while events are handled, so the positions are read only after
    // this. Swatch 10 opens the second row, which makes its distance from swatch 0 purely vertical
    // there.
    QApplication::processEvents();
    EXPECT_EQ(swatches[1]->x() - swatches[0]->x(), 22 + 8);
    EXPECT_EQ(swatches[10]->y() - swatches[0]->y(), 22 + 8);
}

TEST(ElidedLabelTest, ALongTextLosesItsMiddleButKeepsBothEnds) {
    ElidedLabel label;
    const QString text =
        QStringLiteral("Copied Color(red: 0.2, green: 0.32156863, blue: 0.83921569, opacity: 1)");
    label.setText(text);
    label.resize(120, 20);
    // text() keeps the whole string whatever the width; only shownText() is shortened, with the
    // ellipsis character 0x2026 in the middle. Growing the label later must therefore bring
    // everything back.
    EXPECT_EQ(label.text(), text);
    const QString shown = label.shownText();
    EXPECT_LT(shown.size(), text.size());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Co")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("1)")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    label.resize(2000, 20);
    EXPECT_EQ(label.shownText(), text);
}

TEST_F(ToolsTabTest, AHintNamesTheRecordedShortcutOrElseTheDefault) {
    const QString sentence = QStringLiteral("Press %1 to keep the window you're using above the others.");
    // No manager yet: the default shortcut of the action.
    ShortcutHintLabel withoutManager(sentence, HotKeyAction::pinWindow, nullptr, host.globalHotKeys);
    EXPECT_EQ(withoutManager.text(),
              QString::fromUtf8("Press Ctrl+Alt+T to keep the window you're using above the others."));
    ShortcutHintLabel dropZone(QStringLiteral("or press %1."), HotKeyAction::dropZone, nullptr,
                               host.globalHotKeys);
    EXPECT_EQ(dropZone.text(), QString::fromUtf8("or press Ctrl+Alt+Z."));

    // A shortcut recorded anew shows at once, in place.
    HotKeyManager manager({host.userDefaults, host.globalHotKeys, host.mainQueue}, [](HotKeyAction) {});
    manager.start();
    // Declared after the manager it follows, so the label is destroyed first.
    ShortcutHintLabel hint(sentence, HotKeyAction::pinWindow, &manager, host.globalHotKeys);
    EXPECT_EQ(hint.text(), withoutManager.text());
    // The modifiers are combined as bits and have no order of their own. The label sets it: Shift
    // comes before Super, although cmdKey is written first here.
    manager.update(HotKeyAction::pinWindow,
                   HotKey{.keyCode = 17, .carbonModifiers = HotKey::cmdKey | HotKey::shiftKey});
    EXPECT_EQ(hint.text(),
              QString::fromUtf8("Press Shift+Super+T to keep the window you're using above the others."));
    // Another action's change leaves it alone.
    manager.update(HotKeyAction::dropZone, HotKey{.keyCode = 17, .carbonModifiers = HotKey::controlKey});
    EXPECT_EQ(hint.text(),
              QString::fromUtf8("Press Shift+Super+T to keep the window you're using above the others."));
}

TEST_F(ToolsTabTest, TheSectionsComeOutInVietnamese) {
    // Switches the language for the length of the test and puts English back in the destructor,
    // even when an ASSERT leaves early. installTranslator() takes no language, so the preference
    // is written before each call. Being declared before the tab, it outlives the tab.
    struct Language {
        host::SimulatedHost& host;
        explicit Language(host::SimulatedHost& host) : host(host) {
            host.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
            AppLocale::installTranslator();
        }
        ~Language() {
            host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
            AppLocale::installTranslator();
        }
    } vietnamese(host);

    colorPicker->pin(red);
    keepAwake->startSession(60);
    ToolsTab tab(tabDependencies(), [] {});
    tab.show();
    EXPECT_EQ(child<QLabel>(&tab, "keepAwakeStatus")->text(), QString::fromUtf8("Bật thêm 1:00:00 nữa"));
    EXPECT_EQ(child<QPushButton>(&tab, "keepAwakeDuration_15")->text(), QString::fromUtf8("15 phút"));
    EXPECT_EQ(child<QPushButton>(&tab, "keepAwakeDuration_0")->toolTip(),
              QString::fromUtf8("Cho đến khi tắt"));
    EXPECT_EQ(child<QPushButton>(&tab, "pickColorButton")->text(), QString::fromUtf8("Chọn màu"));

    ColorSwatch* swatch = tab.findChild<ColorPickerSection*>()->swatches().front();
    EXPECT_EQ(swatch->accessibleName(), QString::fromUtf8("#FF0000, đã ghim"));
    swatch->click();
    EXPECT_EQ(child<ElidedLabel>(&tab, "colorCopiedLine")->text(), QString::fromUtf8("Đã sao chép #FF0000"));
    keepAwake->stopSession();
    EXPECT_EQ(child<QLabel>(&tab, "keepAwakeStatus")->text(),
              QString::fromUtf8("Tắt: máy tính ngủ như thường lệ"));

    // The shortcut keeps the keys' own names inside the Vietnamese sentence.
    ShortcutHintLabel hint(
        QCoreApplication::translate("corvella::AlwaysOnTopSection",
                                    "Press %1 to keep the window you're using above the others."),
        HotKeyAction::pinWindow, nullptr, host.globalHotKeys);
    EXPECT_EQ(hint.text(),
              QString::fromUtf8("Nhấn Ctrl+Alt+T để giữ cửa sổ bạn đang dùng nằm trên các cửa sổ khác."));
}

// The tab

TEST_F(ToolsTabTest, TheTabStacksItsSectionsWithDividersBetween) {
    const auto sectionOrder = [](const ToolsTab& tab) {
        QStringList names;
        const QWidget* content = tab.findChild<QWidget*>(QStringLiteral("toolsContent"));
        // Walks the layout because its order is the order on screen. Items without a widget, such
        // as stretches and spacers, are skipped.
        for (int index = 0; index < content->layout()->count(); ++index) {
            if (const QWidget* widget = content->layout()->itemAt(index)->widget())
                names << widget->objectName();
        }
        return names;
    };

    ToolsTab tab(tabDependencies(), [] {});
    EXPECT_EQ(sectionOrder(tab), (QStringList{"colorPickerSection", "toolsDivider", "keepAwakeSection"}));

    // The window-pinning and drop-zone sections go in their places, and get the panel closer.
    int closes = 0;
    ToolsTab::Dependencies dependencies = tabDependencies();
    const auto makeSection = [](const char* name) {
        // Returns a maker that captures the name as a pointer, which stays valid because the
        // callers pass string literals.
        return [name](const ToolsTab::ClosePanel& closePanel, QWidget* parent) {
            auto* button = new QPushButton(parent);
            button->setObjectName(QString::fromLatin1(name));
            // With the button as context object, the connection to the closer ends when the button
            // is deleted.
            QObject::connect(button, &QPushButton::clicked, button, closePanel);
            return static_cast<QWidget*>(button);
        };
    };
    dependencies.makePinSection = makeSection("pinSection");
    dependencies.makeDropZoneSection = makeSection("dropZoneSection");
    ToolsTab full(dependencies, [&closes] { ++closes; });
    EXPECT_EQ(sectionOrder(full),
              (QStringList{"pinSection", "toolsDivider", "colorPickerSection", "toolsDivider",
                           "dropZoneSection", "toolsDivider", "keepAwakeSection"}));
    // The click must pass through the closer that the tab handed to the maker, and reach the
    // counter exactly once.
    child<QPushButton>(&full, "dropZoneSection")->click();
    EXPECT_EQ(closes, 1);
}

} // namespace
