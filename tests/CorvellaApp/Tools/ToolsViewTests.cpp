/*
 * Checks the Tools settings page as a user meets it: which rows it shows, what its controls write,
 * and how it follows changes made elsewhere. The fixture builds a real page over a view model, a
 * color picker controller and a simulated host. A test sets up settings or host state, calls
 * showPage(), finds widgets by object name, and drives them with clicks or combo box choices.
 * Results are read from the view model and often again through a new repository or store on the
 * same queue, which tells a saved change from one held in memory. Pages, managers and rebuilt rows
 * must go in a set order, so several tests delete or flush by hand.
 */
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/System/IdleQuitList.h"
#include "CorvellaApp/Tools/ToolsView.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "CorvellaCore/ColorPicker/ColorHistoryStore.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "tests/support/AppRig.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// Pinned in the color history test. It differs from the 0, 0, 0 picked there, so the pinned and
// the recent color cannot be mistaken for each other.
const PickedColor white(255, 255, 255);

// The object names of the widgets a layout holds, in their order.
std::vector<std::string> rowNames(const QWidget* container) {
    std::vector<std::string> names;
    // The container must already have a layout, as the pointer is used unchecked.
    const QLayout* layout = container->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // A spacer or nested layout has no widget and gives null here, so it is skipped. Hidden
        // widgets keep their place in a layout, so warnings and notes that are not showing are
        // still listed.
        if (const QWidget* widget = layout->itemAt(i)->widget())
            names.push_back(widget->objectName().toStdString());
    }
    return names;
}

// The fixture uses the view model, database queue and permissions of its AppRig base. A base is
// built before the members and destroyed after them, so these outlive the page and the color
// picker.
class ToolsViewTest : public ::testing::Test, protected test::AppRig {
protected:
    ToolsViewTest() {
        // sim has a member initializer, so it is already bound when this body runs.
        ColorPickerController::Dependencies dependencies{
            .sampler = sim.screenColorSampler, .mainQueue = sim.mainQueue, .log = sim.log};
        // The same queue the tests hand to ColorHistoryStore, so a color pinned there and the
        // controller's own history share one database.
        dependencies.dbQueue = queue;
        // Copying does nothing here, so a pick in a test leaves the clipboard alone.
        dependencies.copyText = [](const std::string&) {};
        colorPicker = std::make_unique<ColorPickerController>(std::move(dependencies));
    }
    ~ToolsViewTest() override {
        // The page goes first, while everything it was built from still exists. The flush then
        // deletes the widgets left to deleteLater(), which would otherwise wait for an event loop
        // that these tests do not run.
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each call builds a new page and then destroys the one before, so widget pointers taken from
    // an earlier page must not be used afterwards. A hot key manager passed in has to outlive the
    // page.
    ToolsView& showPage(HotKeyManager* hotKeys = nullptr) {
        page = std::make_unique<ToolsView>(
            ToolsView::Dependencies{viewModel, *colorPicker, permissions, hotKeys, sim.mainQueue,
                                    sim.workspace, ExtractSection::systemDefaults(test::extractServices())});
        // isVisible() is false for a child until its window is shown, so without this the
        // visibility checks on rows and notes would have nothing to tell apart.
        page->show();
        return *page;
    }
    // Searches the whole page at any depth, and both the name and the type must match. A miss is
    // reported but does not stop the test, because a fatal assertion cannot be used in a function
    // that returns a value; the caller then gets null.
    template <class T> T* child(const char* name) const {
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user. The
    // signal is sent by hand, after the index is set, so that a handler reading the current index
    // finds the new one.
    void choose(QComboBox* picker, int index) {
        picker->setCurrentIndex(index);
        picker->activated(index);
    }
    const AppSettings& settings() const { return viewModel.settings(); }

    host::SimulatedHost& sim = test::simulatedHost();
    // Declared before page, so it is destroyed after it: the page is built from this controller.
    std::unique_ptr<ColorPickerController> colorPicker;
    std::unique_ptr<ToolsView> page;
};

} // namespace

TEST_F(ToolsViewTest, WithoutAHotKeyManagerTheShortcutRowsAreLeftOutAndTheRestKeepTheirOrder) {
    showPage();
    // Used for both pages below, since a hot key manager adds rows inside sections but no section
    // of its own.
    const std::vector<std::string> sections = {
        "toolsAlwaysOnTopSection", "toolsColorPickerSection",   "palettesSection",
        "contrastSection",         "toolsDropZoneSection",      "toolsExtractSection",
        "toolsKeepAwakeSection",   "toolsKeepAwakeAppsSection", "toolsQuitUnusedAppsSection"};
    EXPECT_EQ(rowNames(child<QWidget>("toolsSections")), sections);
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsColorPickerSection")),
              (std::vector<std::string>{"toolsCopyAsRow", "toolsColorPickerNote", "toolsClearRecentRow"}));
    EXPECT_EQ(
        rowNames(child<QGroupBox>("toolsKeepAwakeSection")),
        (std::vector<std::string>{"toolsSessionLengthRow", "toolsDisplaySleepToggle", "toolsDisplaySleepNote",
                                  "toolsBatteryMinimumRow", "toolsKeepAwakeNote"}));
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsDropZoneSection")),
              (std::vector<std::string>{"toolsDropZoneShakeToggle", "toolsDropZoneTopEdgeToggle",
                                        "toolsDropZoneTopEdgeNote", "toolsDropZoneDragsUnseenNote",
                                        "toolsDropZoneNote", "toolsDropZoneLoginNote"}));
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsAlwaysOnTopSection")),
              (std::vector<std::string>{"toolsAlwaysOnTopNote", "toolsPinAccessibilityWarning",
                                        "toolsPinScreenRecordingWarning", "toolsPinDesktopNotice"}));
    EXPECT_TRUE(page->findChildren<HotKeyRecorderView*>().isEmpty());

    // This local ends with the test body, before the fixture's destructor would delete the page.
    // The action callback is empty because the test looks at the rows and fires no shortcut.
    HotKeyManager manager{{sim.userDefaults, sim.globalHotKeys, sim.mainQueue}, [](HotKeyAction) {}};
    showPage(&manager);
    EXPECT_EQ(rowNames(child<QWidget>("toolsSections")), sections);
    // The shortcut row has its own place in each section: first here, second after the format row
    // for the color picker, and just before the closing notes for Keep Awake and the Drop Zone.
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsAlwaysOnTopSection")),
              (std::vector<std::string>{"toolsShortcutRow_pinWindow", "toolsAlwaysOnTopNote",
                                        "toolsPinAccessibilityWarning", "toolsPinScreenRecordingWarning",
                                        "toolsPinDesktopNotice"}));
    auto* pinWindow = child<HotKeyRecorderView>("hotKeyRecorder_pinWindow");
    // A fatal check, because the next statement goes through the pointer.
    ASSERT_TRUE(pinWindow);
    EXPECT_EQ(pinWindow->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))->text(),
              "Pin or unpin the window in front");
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsColorPickerSection")),
              (std::vector<std::string>{"toolsCopyAsRow", "toolsShortcutRow_pickColor",
                                        "toolsColorPickerNote", "toolsClearRecentRow"}));
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsKeepAwakeSection")),
              (std::vector<std::string>{"toolsSessionLengthRow", "toolsDisplaySleepToggle",
                                        "toolsDisplaySleepNote", "toolsBatteryMinimumRow",
                                        "toolsShortcutRow_keepAwake", "toolsKeepAwakeNote"}));
    EXPECT_EQ(rowNames(child<QGroupBox>("toolsDropZoneSection")),
              (std::vector<std::string>{"toolsDropZoneShakeToggle", "toolsDropZoneTopEdgeToggle",
                                        "toolsDropZoneTopEdgeNote", "toolsDropZoneDragsUnseenNote",
                                        "toolsShortcutRow_dropZone", "toolsDropZoneNote",
                                        "toolsDropZoneLoginNote"}));
    auto* dropZone = child<HotKeyRecorderView>("hotKeyRecorder_dropZone");
    ASSERT_TRUE(dropZone);
    EXPECT_EQ(dropZone->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))->text(),
              "Show or hide the Drop Zone");
    auto* pickColor = child<HotKeyRecorderView>("hotKeyRecorder_pickColor");
    ASSERT_TRUE(pickColor);
    EXPECT_EQ(pickColor->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))->text(), "Pick a color");
    // Compared with the manager's own text for the shortcut rather than a fixed string, so the
    // check holds whatever the default key combination is.
    EXPECT_EQ(
        pickColor->findChild<QPushButton*>(QStringLiteral("hotKeyRecordButton"))->text(),
        QString::fromStdString(manager.hotKey(HotKeyAction::pickColor).displayString(sim.globalHotKeys)));
    auto* keepAwake = child<HotKeyRecorderView>("hotKeyRecorder_keepAwake");
    ASSERT_TRUE(keepAwake);
    EXPECT_EQ(keepAwake->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))->text(),
              "Turn Keep Awake on or off");
    page.reset(); // before the manager its rows show
}

TEST_F(ToolsViewTest, ClearRecentColorsShowsOnlyWhileRecentColorsExistAndKeepsThePinnedOnes) {
    // Goes straight to the database before the controller starts, so the page opens with one
    // pinned color and no recent ones.
    ColorHistoryStore{queue}.pin(white);
    colorPicker->start();
    showPage();
    auto* row = child<QWidget>("toolsClearRecentRow");
    EXPECT_FALSE(row->isVisible()) << "pinned colors alone call for no clearing";

    colorPicker->pick();
    // The controller must have asked for a pick before the simulated sampler can deliver a color,
    // hence the order of these two lines.
    ASSERT_TRUE(sim.screenColorSampler.pick({0, 0, 0}));
    // Lets the work queued by the pick finish before the history and the row are read.
    sim.mainQueue.runUntilIdle();
    ASSERT_EQ(colorPicker->history().recent.size(), 1u);
    EXPECT_TRUE(row->isVisible());

    QTest::mouseClick(child<QPushButton>("toolsClearRecentButton"), Qt::LeftButton);
    EXPECT_TRUE(colorPicker->history().recent.empty());
    EXPECT_EQ(colorPicker->history().pinned, std::vector<PickedColor>{white});
    // A newly made store reads the database again, so this shows that the clearing was saved and
    // that the pinned color survived there too.
    EXPECT_EQ(ColorHistoryStore{queue}.load(), colorPicker->history());
    EXPECT_FALSE(row->isVisible());
}

TEST_F(ToolsViewTest, CopyAsOffersTheFormatsAndStoresTheChosenOne) {
    showPage();
    auto* picker = child<QComboBox>("toolsCopyAsPicker");
    QStringList labels;
    for (int i = 0; i < picker->count(); ++i)
        labels << picker->itemText(i);
    EXPECT_EQ(labels, (QStringList{"HEX", "RGB (CSS)", "HSL (CSS)", "SwiftUI", "NSColor"}));
    EXPECT_EQ(picker->currentText(), "HEX");

    // The entry is found by its label, so this step does not depend on its position in the list.
    choose(picker, picker->findText(QStringLiteral("RGB (CSS)")));
    EXPECT_EQ(settings().colorPickerFormat, ColorFormat::rgb);
    EXPECT_EQ(toString(SettingsRepository{queue}.load().colorPickerFormat), "rgb")
        << "written through at once";

    // A change made elsewhere shows at once.
    viewModel.update([](AppSettings& s) { s.colorPickerFormat = ColorFormat::nsColor; });
    EXPECT_EQ(picker->currentText(), "NSColor");
}

TEST_F(ToolsViewTest, KeepAwakePickersShowOnlyOfferedValuesAndLeaveOthersStored) {
    AppSettings stored = AppSettings::defaults();
    // 45 lies between the offered 30 minutes and 1 hour. The picker has to stay blank instead of
    // moving to a neighbor, and showing the page must not overwrite the stored number.
    stored.keepAwakeMinutes = 45;
    viewModel.setSettings(stored);
    showPage();
    auto* lengths = child<QComboBox>("toolsSessionLengthPicker");
    auto* battery = child<QComboBox>("toolsBatteryMinimumPicker");

    QStringList lengthTexts;
    for (int i = 0; i < lengths->count(); ++i)
        lengthTexts << lengths->itemText(i);
    EXPECT_EQ(lengthTexts,
              (QStringList{"Until turned off", "15 minutes", "30 minutes", "1 hour", "2 hours", "4 hours"}));
    QStringList batteryTexts;
    for (int i = 0; i < battery->count(); ++i)
        batteryTexts << battery->itemText(i);
    EXPECT_EQ(batteryTexts, (QStringList{"Never", "10%", "20%", "30%", "50%"}));

    EXPECT_EQ(lengths->currentIndex(), -1) << "45 minutes is no entry";
    EXPECT_EQ(settings().keepAwakeMinutes, 45) << "and stays stored until the user picks one";
    EXPECT_EQ(battery->currentText(), "20%") << "the default";

    // Index 3 is "1 hour" in the list above, counting "Until turned off" as 0, and is stored in
    // minutes as 60.
    choose(lengths, 3);
    EXPECT_EQ(settings().keepAwakeMinutes, 60);
    // "Never" is stored as the number 0, not as a missing value.
    choose(battery, 0);
    EXPECT_EQ(settings().keepAwakeBatteryMinimumPercent, 0) << "Never";
    EXPECT_EQ(SettingsRepository{queue}.load().keepAwakeBatteryMinimumPercent, 0);

    // 25 falls between the 20% and 30% entries. The picker goes blank on a live change as well,
    // and going blank must not write anything back, which the check on the setting confirms.
    viewModel.update([](AppSettings& s) { s.keepAwakeBatteryMinimumPercent = 25; });
    EXPECT_EQ(battery->currentIndex(), -1);
    EXPECT_EQ(settings().keepAwakeBatteryMinimumPercent, 25);
}

TEST_F(ToolsViewTest, PinningWarnsOfEachMissingPermissionAndItsAllowButtonAsksForIt) {
    struct Case {
        bool accessibility;
        bool screenRecording;
    };
    // All four combinations are tried, so a warning tied to the wrong permission, or to both at
    // once, would fail in one of the mixed cases.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "accessibility " << (c.accessibility ? "granted" : "missing") << ", screen recording "
                     << (c.screenRecording ? "granted" : "missing"));
        // Set before the page is shown, because coming on screen is when the page has the
        // permissions read again.
        sim.accessibility.trusted = c.accessibility;
        sim.screenCapture.granted = c.screenRecording;
        showPage();
        EXPECT_EQ(child<QWidget>("toolsPinAccessibilityWarning")->isVisible(), !c.accessibility);
        EXPECT_EQ(child<QWidget>("toolsPinScreenRecordingWarning")->isVisible(), !c.screenRecording);
        // While the permissions can be granted, the desktop is not given as the reason, even with
        // both missing.
        EXPECT_FALSE(child<QWidget>("toolsPinDesktopNotice")->isVisible());
    }

    // Where nothing can grant them (the session decides), nothing is asked for: the desktop is
    // named as the reason instead.
    sim.systemSettings.permissionsGrantable = false;
    // Both are missing, the case that showed both warnings in the loop; the one difference now is
    // that they cannot be granted.
    sim.accessibility.trusted = false;
    sim.screenCapture.granted = false;
    showPage();
    EXPECT_FALSE(child<QWidget>("toolsPinAccessibilityWarning")->isVisible());
    EXPECT_FALSE(child<QWidget>("toolsPinScreenRecordingWarning")->isVisible());
    EXPECT_TRUE(child<QWidget>("toolsPinDesktopNotice")->isVisible());
    // Looks the notice up on each call, because every showPage() replaces the page and a kept
    // label pointer would dangle. The notice is a container, so its text is read from the label
    // inside it.
    const auto pinNoticeText = [&] {
        return child<QWidget>("toolsPinDesktopNotice")->findChild<QLabel*>()->text().toStdString();
    };
    EXPECT_NE(pinNoticeText().find("doesn't let apps reach"), std::string::npos);
    EXPECT_FALSE(child<QWidget>("toolsDropZoneLoginNote")->isVisible());
    // Where the desktop's access is set up and comes with the next login, that is the reason, for
    // pinning and for the drop zone; once it is there, neither note shows.
    sim.systemSettings.waitsForLogin = true;
    showPage();
    EXPECT_EQ(pinNoticeText(), "Log out and back in to finish setting up window tools.");
    EXPECT_TRUE(child<QWidget>("toolsDropZoneLoginNote")->isVisible());
    // waitsForLogin is still true here, so having the access is by itself enough to hide both
    // notes.
    sim.accessibility.trusted = true;
    sim.screenCapture.granted = true;
    showPage();
    EXPECT_FALSE(child<QWidget>("toolsPinDesktopNotice")->isVisible());
    EXPECT_FALSE(child<QWidget>("toolsDropZoneLoginNote")->isVisible());
    sim.systemSettings.waitsForLogin = false;
    // The warnings must be able to appear again, as their Allow buttons are clicked next.
    sim.systemSettings.permissionsGrantable = true;

    sim.accessibility.trusted = false;
    sim.screenCapture.granted = false;
    showPage();
    QTest::mouseClick(child<QPushButton>("toolsPinAccessibilityWarningAllow"), Qt::LeftButton);
    // Exactly one prompt, although pages with this permission missing were shown several times
    // above: showing a warning must not ask by itself.
    EXPECT_EQ(sim.accessibility.promptCount, 1);
    QTest::mouseClick(child<QPushButton>("toolsPinScreenRecordingWarningAllow"), Qt::LeftButton);
    EXPECT_EQ(sim.screenCapture.requestCount, 1);
    // Granted elsewhere: the warning goes as soon as the permissions notice.
    sim.accessibility.trusted = true;
    // The page stays the same one, so this checks the live update and not a rebuild. Screen
    // recording is still not granted, so its warning has to remain.
    permissions.refresh();
    EXPECT_FALSE(child<QWidget>("toolsPinAccessibilityWarning")->isVisible());
    EXPECT_TRUE(child<QWidget>("toolsPinScreenRecordingWarning")->isVisible());
}

// Needs no fixture, since the options and the lookup are static and can be used without a page.
TEST(ToolsViewOptionsTest, OptionIndexFindsOfferedValuesOnly) {
    const auto options = ToolsView::batteryMinimumOptions();
    struct Case {
        std::int64_t value;
        std::optional<int> index;
    };
    // The offered values are 0, 10, 20, 30 and 50, so 50 is found at index 4 while 40 is not
    // rounded to a neighbor. 0 is a real entry at index 0, which is why a miss is nullopt and not
    // a number.
    for (const Case& c :
         {Case{0, 0}, Case{50, 4}, Case{40, std::nullopt}, Case{-1, std::nullopt}, Case{100, std::nullopt}})
        EXPECT_EQ(ToolsView::optionIndex(options, c.value), c.index) << c.value;
    // 240 minutes is "4 hours", the sixth entry, so its index is 5.
    EXPECT_EQ(ToolsView::optionIndex(ToolsView::sessionLengthOptions(), 240), 5);
}

TEST_F(ToolsViewTest, TheDisplayToggleAndTheAppListWriteTheirFields) {
    // Just one of the two apps added below is installed, so the test also covers an identifier the
    // workspace does not know.
    sim.workspace.installed = {{"org.videolan.VLC", "VLC media player", ""}};
    showPage();
    auto* displaySleep = child<QCheckBox>("toolsDisplaySleepToggle");
    EXPECT_FALSE(displaySleep->isChecked());
    displaySleep->click();
    EXPECT_TRUE(settings().keepAwakeAllowDisplaySleep);

    auto* apps = child<ExcludedAppsList>("toolsKeepAwakeAppsList");
    // Three identifiers go in and two are stored: the repeated one is dropped and the order of
    // first appearance is kept. The app that is not installed is stored and gets a row too.
    apps->addApplications({"org.videolan.VLC", "org.example.Player", "org.videolan.VLC"});
    EXPECT_EQ(settings().keepAwakeApps, (std::vector<std::string>{"org.videolan.VLC", "org.example.Player"}));
    EXPECT_EQ(SettingsRepository{queue}.load().keepAwakeApps, settings().keepAwakeApps);
    EXPECT_EQ(apps->findChildren<QWidget*>(QStringLiteral("excludedAppRow")).size(), 2);
    // Editing these settings must not lead to a request about notifications.
    EXPECT_EQ(notificationRequests, 0);
}

TEST_F(ToolsViewTest, QuitUnusedAppsHoldsTheRulesEditorBoundToTheStoredRules) {
    AppSettings stored = AppSettings::defaults();
    // Rules map an application's identifier to minutes. 45 is chosen because the picker does not
    // offer it.
    stored.quitIdleApps = {{"org.example.Mail", 45}};
    viewModel.setSettings(stored);
    sim.workspace.installed = {{"org.example.Mail", "Mail", ""}, {"org.example.Viewer", "Viewer", ""}};
    showPage();
    auto* section = child<QGroupBox>("toolsQuitUnusedAppsSection");
    EXPECT_EQ(section->title(), "Quit Unused Apps");
    EXPECT_EQ(rowNames(section), (std::vector<std::string>{"toolsIdleQuitList", "toolsQuitUnusedAppsNote",
                                                           "toolsIdleQuitUnavailableNote"}));
    EXPECT_TRUE(
        child<QLabel>("toolsQuitUnusedAppsNote")->text().startsWith("When one of these apps hasn't been"));
    EXPECT_FALSE(child<QLabel>("toolsIdleQuitUnavailableNote")->isVisible());

    auto* rules = child<IdleQuitList>("toolsIdleQuitList");
    auto* picker = rules->findChild<QComboBox*>(QStringLiteral("idleQuitPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentIndex(), -1) << "the stored 45 minutes match no entry";

    // Adding an app rebuilds the rows, so the picker found above belongs to a replaced row and has
    // to be looked up again.
    rules->addApplications({"org.example.Viewer"});
    // Until the old rows are really deleted they are still children of the list, and the search
    // below could return a picker from one of them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the rows it replaced
    picker = rules->findChild<QComboBox*>(QStringLiteral("idleQuitPicker"));
    // The same two steps as choose(): the index first, then the signal a user's choice would send.
    // The first picker is the one for Mail.
    picker->setCurrentIndex(0);
    picker->activated(0);
    // Mail goes from 45 to 15, the first entry of its picker. Viewer's picker was not touched, so
    // 60 is what a newly added app starts with.
    const std::map<std::string, std::int64_t> expected{{"org.example.Mail", 15}, {"org.example.Viewer", 60}};
    EXPECT_EQ(settings().quitIdleApps, expected);
    EXPECT_EQ(SettingsRepository{queue}.load().quitIdleApps, expected);

    // A change made elsewhere shows at once.
    viewModel.update([](AppSettings& s) { s.quitIdleApps.erase("org.example.Mail"); });
    // The removed row would still be counted without this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rules->findChildren<QWidget*>(QStringLiteral("idleQuitRow")).size(), 1);

    page->setIdleQuitAvailable(false);
    EXPECT_TRUE(child<QLabel>("toolsIdleQuitUnavailableNote")->isVisible());
}

TEST_F(ToolsViewTest, TheDropZoneTogglesShowAndWriteTheSummoningSettings) {
    AppSettings stored = AppSettings::defaults();
    // Shake keeps its default, which is on, so the two toggles start in opposite states. A toggle
    // bound to the other one's field would show the wrong state at once.
    stored.dropZoneTopEdge = false;
    viewModel.setSettings(stored);
    showPage();
    auto* shake = child<QCheckBox>("toolsDropZoneShakeToggle");
    auto* topEdge = child<QCheckBox>("toolsDropZoneTopEdgeToggle");
    EXPECT_EQ(shake->text(), "Shake a file while dragging it");
    EXPECT_EQ(topEdge->text(), "Drag a file to the middle of the screen's top edge");
    EXPECT_TRUE(shake->isChecked());
    EXPECT_FALSE(topEdge->isChecked());

    shake->click();
    topEdge->click();
    // Each click flips its own field: shake from on to off, the top edge from off to on.
    EXPECT_FALSE(settings().dropZoneShake);
    EXPECT_TRUE(settings().dropZoneTopEdge);
    const AppSettings saved = SettingsRepository{queue}.load();
    EXPECT_FALSE(saved.dropZoneShake);
    EXPECT_TRUE(saved.dropZoneTopEdge);

    // A change made elsewhere shows at once.
    viewModel.update([](AppSettings& s) { s.dropZoneShake = true; });
    EXPECT_TRUE(shake->isChecked());

    // Where drags in other apps cannot be seen (Wayland without the shell's extension), the two
    // options say beside them that they cannot act; they stay, for the sessions where they can.
    auto* unseen = child<QLabel>("toolsDropZoneDragsUnseenNote");
    EXPECT_FALSE(unseen->isVisible());
    page->setDropZoneSeesDrags(false);
    EXPECT_TRUE(unseen->isVisible());
    EXPECT_TRUE(unseen->text().startsWith("Under Wayland, without Corvella's GNOME Shell extension"))
        << unseen->text().toStdString();
    EXPECT_TRUE(shake->isEnabled());
    page->setDropZoneSeesDrags(true);
    EXPECT_FALSE(unseen->isVisible());
}

TEST_F(ToolsViewTest, ComingOnScreenShowsTheSettingsAndRefreshesThePermissions) {
    AppSettings stored = AppSettings::defaults();
    stored.keepAwakeAllowDisplaySleep = true;
    stored.colorPickerFormat = ColorFormat::hsl;
    viewModel.setSettings(stored);
    // The starting point must be a missing permission, or the check after showPage() would pass
    // without any refresh.
    ASSERT_FALSE(permissions.accessibility());
    // Changes the simulated system alone; the permissions object keeps its earlier answer until
    // something makes it read again.
    sim.accessibility.trusted = true;

    showPage();
    EXPECT_TRUE(permissions.accessibility()) << "read again without waiting for the poll";
    EXPECT_TRUE(child<QCheckBox>("toolsDisplaySleepToggle")->isChecked());
    EXPECT_EQ(child<QComboBox>("toolsCopyAsPicker")->currentText(), "HSL (CSS)");
}

TEST_F(ToolsViewTest, AnOpenPageFollowsALanguageSwitch) {
    HotKeyManager manager{{sim.userDefaults, sim.globalHotKeys, sim.mainQueue}, [](HotKeyAction) {}};
    showPage(&manager);
    EXPECT_EQ(child<QGroupBox>("toolsKeepAwakeAppsSection")->title(), "Apps That Keep the Computer Awake");

    // use() is static, so this object is here for its lifetime: it lasts to the end of the test
    // body, after the page is gone.
    test::ScopedInterfaceLanguage language;
    test::ScopedInterfaceLanguage::use("vi");

    // showPage() is not called again, so these texts come from widgets that were already open when
    // the language changed.
    EXPECT_EQ(child<QGroupBox>("toolsKeepAwakeAppsSection")->title(),
              QStringLiteral("Ứng dụng giữ máy tính luôn thức"));
    EXPECT_EQ(child<QGroupBox>("toolsQuitUnusedAppsSection")->title(),
              QStringLiteral("Thoát ứng dụng không dùng"));
    EXPECT_EQ(child<QComboBox>("toolsSessionLengthPicker")->itemText(0), QStringLiteral("Cho đến khi tắt"));
    EXPECT_EQ(child<QCheckBox>("toolsDropZoneShakeToggle")->text(), QStringLiteral("Lắc tệp khi đang kéo"));
    EXPECT_EQ(child<QComboBox>("toolsBatteryMinimumPicker")->itemText(0), QStringLiteral("Không bao giờ"));
    // Entries made of numbers or format names stay as they are in both languages, while the worded
    // entry before this one is translated.
    EXPECT_EQ(child<QComboBox>("toolsBatteryMinimumPicker")->itemText(1), "10%");
    EXPECT_EQ(child<QComboBox>("toolsCopyAsPicker")->itemText(1), "RGB (CSS)");
    const auto recorders = page->findChildren<HotKeyRecorderView*>();
    ASSERT_EQ(recorders.size(), 4); // pin, color, drop zone and keep awake
    EXPECT_EQ(child<QGroupBox>("toolsAlwaysOnTopSection")->title(), QStringLiteral("Luôn ở trên cùng"));
    EXPECT_EQ(child<HotKeyRecorderView>("hotKeyRecorder_pinWindow")
                  ->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))
                  ->text(),
              QStringLiteral("Ghim hoặc bỏ ghim cửa sổ phía trước"));
    EXPECT_EQ(child<HotKeyRecorderView>("hotKeyRecorder_pickColor")
                  ->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))
                  ->text(),
              QStringLiteral("Chọn một màu"));
    // The page has to go before the manager, which ends with this body.
    page.reset();
}

// The copies stand in for raising another application's window only where the desktop gives no
// reach to other windows at all (Wayland); the note says so only there, and follows a change.
TEST_F(ToolsViewTest, ThePinNoteBlamesTheDesktopOnlyWhereOtherWindowsAreOutOfReach) {
    // The opening words of the note when the desktop is blamed, used below both to show that they
    // are absent and that they come first.
    const QString claim = QStringLiteral("The system doesn't let an app put another app's window above");
    sim.accessibility.trusted = true;
    sim.screenCapture.granted = true;
    permissions.refresh();
    sim.mainQueue.runUntilIdle();
    showPage();
    auto* note = child<QLabel>("toolsAlwaysOnTopNote");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->text().contains(claim));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Corvella shows a live copy of a pinned window")));

    // Accessibility alone is withdrawn and screen recording stays granted, so this permission is
    // what switches the note. The label is the same one as before, as the page was not rebuilt.
    sim.accessibility.trusted = false;
    permissions.refresh();
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(note->text().startsWith(claim));
}

// Where the window manager keeps a pinned window above the others itself, there is no copy: the note
// says what happens to the window instead, whatever the permissions say, in each language, and the
// copy's note comes back where it does not.
TEST_F(ToolsViewTest, WhereTheWindowManagerKeepsPinsAboveTheNoteSpeaksOfTheWindowNotACopy) {
    // Starts with accessibility missing, the state in which the note would otherwise blame the
    // desktop, so the window manager's wording has to win over it.
    sim.accessibility.trusted = false;
    permissions.refresh();
    sim.mainQueue.runUntilIdle();
    ToolsView& view = showPage();
    auto* note = child<QLabel>("toolsAlwaysOnTopNote");
    ASSERT_TRUE(note);
    view.setWindowManagerKeepsPinsAbove(true);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("The window manager keeps a pinned window above the others")))
        << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("copy")));
    // Granting the permission updates the page again, and that update must not bring the copy's
    // note back.
    sim.accessibility.trusted = true;
    permissions.refresh();
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("The window manager keeps")));

    test::ScopedInterfaceLanguage language;
    // The switch comes while the window manager's wording is in force, so translating the page
    // must keep that choice and not fall back to the usual note.
    test::ScopedInterfaceLanguage::use("vi");
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Trình quản lý cửa sổ giữ cửa sổ đã ghim")))
        << note->text().toStdString();

    // Accessibility is granted by now, so the note that returns is the one about the live copy and
    // not the one blaming the desktop, and it is in the current language.
    view.setWindowManagerKeepsPinsAbove(false);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Corvella hiện một bản sao trực tiếp")))
        << note->text().toStdString();
}

TEST_F(ToolsViewTest, TheNotesPromiseOnlyWhatThisDesktopsPickerAndStatusIconDo) {
    // A picker that tells Shift: the note offers to go on picking.
    showPage();
    EXPECT_TRUE(child<QLabel>("toolsColorPickerNote")->text().contains(QStringLiteral("Hold Shift")));
    // The desktop's own picker takes one color a run: no promise of Shift.
    sim.screenColorSampler.shiftKeepsPicking = false;
    // A new page is shown after the sampler's ability changes, so the note is written for the new
    // state.
    showPage();
    const QString note = child<QLabel>("toolsColorPickerNote")->text();
    EXPECT_FALSE(note.contains(QStringLiteral("Shift"))) << note.toStdString();
    // Checked together with the missing word, since an empty note would also contain no "Shift".
    EXPECT_TRUE(note.contains(QStringLiteral("Each pick takes one color"))) << note.toStdString();

    // Which click opens the status icon's menu is the desktop's: the note names no button, and
    // no menu bar.
    const QString keepAwake = child<QLabel>("toolsKeepAwakeNote")->text();
    EXPECT_FALSE(keepAwake.contains(QStringLiteral("right-click"))) << keepAwake.toStdString();
    EXPECT_FALSE(keepAwake.contains(QStringLiteral("menu bar"))) << keepAwake.toStdString();
    // The two checks above would pass on an empty text; this one makes sure the note does tell
    // where to look.
    EXPECT_TRUE(keepAwake.contains(QStringLiteral("the status icon's menu"))) << keepAwake.toStdString();
}
