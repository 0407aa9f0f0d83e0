/*
 * Drives the cleanup schedule part of the settings page through its widgets and compares what is
 * shown with what is stored. Clicks and picks go in through widgets found by object name and are
 * read back from viewModel.settings(); viewModel.update goes the other way, changing a setting so
 * that the widgets can be read. Whatever the page should start from, such as a recorded run, a
 * language or a list of locations, is put in place before it is shown. The wording of the last run
 * is checked without a page, by calling lastRunText with a fixed time.
 */
#include "CorvellaApp/Cleanup/Junk/JunkCleanerService.h"
#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"
#include "CorvellaApp/Settings/CleanupScheduleSection.h"
#include "CorvellaApp/Settings/Stepper.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "tests/CorvellaApp/Settings/SettingsPageFixture.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>

using namespace corvella;

namespace {

class CleanupScheduleSectionTest : public test::SettingsPageFixture {
protected:
    // Clicking flips the toggle, so this counts on the schedule being off beforehand; a second
    // call in the same test would switch it off again.
    void scheduleOn() {
        showPage();
        child<QCheckBox>("settingsCleanupScheduleToggle")->click();
    }
    // isHidden() reads the widget's own hidden flag, not its ancestors'. A row inside a hidden
    // container still counts as shown here, so the container has to be checked by its own name.
    bool shown(const char* name) const { return !child(name)->isHidden(); }
    // Changing the index from code does not emit activated, which Qt keeps for a choice made by
    // the user. It is emitted by hand so that the pick counts as the user's.
    void choose(const char* picker, int index) {
        auto* box = child<QComboBox>(picker);
        box->setCurrentIndex(index);
        box->activated(index);
    }
    // The location checkboxes share one object name, so the path property tells them apart. A null
    // result means that the location is not offered, which some tests expect.
    QCheckBox* location(const QString& path) const {
        for (QCheckBox* toggle : page->findChildren<QCheckBox*>(QStringLiteral("settingsCleanupTarget")))
            if (toggle->property("path").toString() == path)
                return toggle;
        return nullptr;
    }
    std::string targets() const { return viewModel.settings().cleanupTargetPaths; }
    Stepper* dayStepper() const { return child<Stepper>("settingsCleanupDayStepper"); }
};

} // namespace

TEST_F(CleanupScheduleSectionTest, WithTheScheduleOffTheSectionHoldsTheToggleAlone) {
    // Without a recorded run the last run line would have nothing to show, and finding it hidden
    // would prove little.
    SchedulerStateStore{queue}.recordCleanupRun({simulated.clock.now(), 10, 1, {}});
    showPage();
    EXPECT_FALSE(child<QCheckBox>("settingsCleanupScheduleToggle")->isChecked());
    EXPECT_FALSE(shown("settingsCleanupDetails")) << "the last run is hidden with the rest";
    EXPECT_FALSE(shown("settingsCleanupImportFooter"));

    child<QCheckBox>("settingsCleanupScheduleToggle")->click();
    EXPECT_TRUE(viewModel.settings().cleanupScheduleEnabled);
    EXPECT_EQ(notificationRequests, 1);
    EXPECT_TRUE(shown("settingsCleanupDetails"));
    EXPECT_TRUE(shown("settingsCleanupLastRun"));
}

TEST_F(CleanupScheduleSectionTest, TheDayRowFollowsTheFrequency) {
    scheduleOn();
    // Weekly by default: Monday first, Sunday last.
    EXPECT_EQ(child<QComboBox>("settingsCleanupFrequency")->currentText(), "Weekly");
    EXPECT_TRUE(shown("settingsCleanupWeekdayRow"));
    EXPECT_FALSE(shown("settingsCleanupMonthRow"));
    auto* weekday = child<QComboBox>("settingsCleanupWeekday");
    ASSERT_EQ(weekday->count(), 7);
    EXPECT_EQ(weekday->itemText(0), "Monday");
    EXPECT_EQ(weekday->itemText(6), "Sunday");
    // The stored day is the row's index counted from Monday as 0, so Sunday is 6.
    choose("settingsCleanupWeekday", 6);
    EXPECT_EQ(viewModel.settings().cleanupDayOfWeek, 6);

    choose("settingsCleanupFrequency", 2);
    EXPECT_EQ(viewModel.settings().cleanupFrequency, "monthly");
    EXPECT_FALSE(shown("settingsCleanupWeekdayRow"));
    EXPECT_TRUE(shown("settingsCleanupMonthRow"));
    EXPECT_EQ(child<QLabel>("settingsCleanupDayOfMonth")->text(), "Day of Month: 1");
    EXPECT_FALSE(dayStepper()->downButton()->isEnabled());
    // click() does nothing on a disabled button, so the day stays at 1 instead of falling to 0.
    dayStepper()->downButton()->click();
    EXPECT_EQ(viewModel.settings().cleanupDayOfMonth, 1);
    // 28 is the highest day the stepper reaches, and the last one that occurs in every month.
    viewModel.update([](AppSettings& settings) { settings.cleanupDayOfMonth = 28; });
    EXPECT_FALSE(dayStepper()->upButton()->isEnabled());
    dayStepper()->upButton()->click();
    EXPECT_EQ(viewModel.settings().cleanupDayOfMonth, 28);
    dayStepper()->downButton()->click();
    EXPECT_EQ(child<QLabel>("settingsCleanupDayOfMonth")->text(), "Day of Month: 27");

    choose("settingsCleanupFrequency", 0);
    EXPECT_EQ(viewModel.settings().cleanupFrequency, "daily");
    EXPECT_FALSE(shown("settingsCleanupWeekdayRow"));
    EXPECT_FALSE(shown("settingsCleanupMonthRow"));

    // A frequency the picker doesn't know leaves it with no selection (index -1) and hides both
    // day rows. The stored text must survive, so showing the page may not write a replacement.
    viewModel.update([](AppSettings& settings) { settings.cleanupFrequency = "hourly"; });
    EXPECT_EQ(child<QComboBox>("settingsCleanupFrequency")->currentIndex(), -1);
    EXPECT_FALSE(shown("settingsCleanupWeekdayRow"));
    EXPECT_FALSE(shown("settingsCleanupMonthRow"));
    EXPECT_EQ(viewModel.settings().cleanupFrequency, "hourly");
}

TEST_F(CleanupScheduleSectionTest, AnImportedDayAfterThe28thStaysUntilTheUserSteps) {
    scheduleOn();
    viewModel.update([](AppSettings& settings) {
        settings.cleanupFrequency = "monthly";
        settings.cleanupDayOfMonth = 31;
    });
    EXPECT_EQ(child<QLabel>("settingsCleanupDayOfMonth")->text(), "Day of Month: 31");
    EXPECT_FALSE(dayStepper()->upButton()->isEnabled());
    EXPECT_EQ(viewModel.settings().cleanupDayOfMonth, 31);
    // One step down from 31 gives 28, not 30, because the result has to land within the stepper's
    // range.
    dayStepper()->downButton()->click();
    EXPECT_EQ(viewModel.settings().cleanupDayOfMonth, 28);
}

TEST_F(CleanupScheduleSectionTest, LocationTogglesStoreTheSortedSelectionAndKeepUnknownPaths) {
    scheduleOn();
    const QString logs = QStringLiteral("/home/tester/Library/Logs");
    const QString caches = QStringLiteral("/home/tester/.cache");
    const QString trash = QStringLiteral("/home/tester/.local/share/Trash");
    EXPECT_EQ(location(trash), nullptr) << "the Trash is never offered";
    EXPECT_EQ(page->findChildren<QCheckBox*>(QStringLiteral("settingsCleanupTarget")).size(), 15);
    EXPECT_EQ(location(caches)->text(), "App caches");
    EXPECT_TRUE(shown("settingsCleanupNoLocation"));

    // Logs is clicked first, yet .cache is stored first: the paths are sorted, and '.' comes
    // before 'L'. They are kept in one string, separated by newlines.
    location(logs)->click();
    location(caches)->click();
    EXPECT_EQ(targets(), "/home/tester/.cache\n/home/tester/Library/Logs");
    EXPECT_FALSE(shown("settingsCleanupNoLocation"));
    location(caches)->click();
    location(logs)->click();
    EXPECT_EQ(targets(), "");
    EXPECT_TRUE(shown("settingsCleanupNoLocation"));

    // A stored path without a checkbox leaves every box unchecked, but the selection isn't empty,
    // so the notice about having no location stays hidden.
    viewModel.update(
        [](AppSettings& settings) { settings.cleanupTargetPaths = "/home/tester/.local/share/Trash"; });
    for (QCheckBox* toggle : page->findChildren<QCheckBox*>(QStringLiteral("settingsCleanupTarget")))
        EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(shown("settingsCleanupNoLocation"));
    // Ticking a box adds to the stored paths rather than rebuilding them from the checked boxes,
    // which would drop the Trash path.
    location(logs)->click();
    EXPECT_EQ(targets(), "/home/tester/.local/share/Trash\n/home/tester/Library/Logs");
}

// The page names each location as every other view does, from the locations' own texts, in the
// interface language; a built-in name without its Vietnamese would show in English.
TEST_F(CleanupScheduleSectionTest, EachLocationIsListedByItsOwnNameInTheChosenLanguage) {
    test::ScopedInterfaceLanguage language;
    language.use("vi");
    scheduleOn();
    const LocalizationBundle vietnamese("vi", LocalizationBundle::resourceDirectory());
    ASSERT_NE(vietnamese.translator(), nullptr);
    for (const JunkTarget& target : cleanupLocations) {
        SCOPED_TRACE(target.name);
        // translate() returns an empty string when there is no entry, so this catches a missing
        // name that the page would otherwise show in English.
        EXPECT_FALSE(
            vietnamese.translator()->translate("corvella::JunkTargetText", target.name.c_str()).isEmpty());
        QCheckBox* toggle = location(QString::fromStdString(target.path));
        if (!target.isEligibleForScheduledCleaning()) {
            EXPECT_EQ(toggle, nullptr);
            continue;
        }
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->text(), JunkTargetText::name(target));
    }
    // Fixed texts are compared as well, since the loop takes its expected names from
    // JunkTargetText itself.
    EXPECT_EQ(location(QStringLiteral("/home/tester/.cache"))->text(), QStringLiteral("Bộ nhớ đệm ứng dụng"));
    EXPECT_EQ(location(QStringLiteral("/home/tester/.npm/_cacache"))->text(),
              QStringLiteral("Bộ nhớ đệm npm"));
}

TEST_F(CleanupScheduleSectionTest, OnlyTheLocationsThatExistHereAreOffered) {
    // A home with caches, an npm cache and a Trash, and none of the places the other platform's
    // tools keep (logs, Xcode, simulators, CocoaPods).
    test::TemporaryDirectory temp;
    const std::string home = temp.path().string();
    for (const char* folder : {".cache/pip", ".npm/_cacache", ".local/share/Trash/files"})
        std::filesystem::create_directories(temp.path() / folder);
    host::LinuxFileTree files;
    // The folders must exist before the targets are listed, and cleanupLocations must be replaced
    // before the page is shown.
    JunkCleanerService cleaner(files, test::simulatedHost().executor, JunkTarget::foldersOf(home));
    cleanupLocations = cleaner.targets();
    scheduleOn();
    std::vector<std::string> offered;
    for (QCheckBox* toggle : page->findChildren<QCheckBox*>(QStringLiteral("settingsCleanupTarget")))
        offered.push_back(toggle->property("path").toString().toStdString());
    // Creating .cache/pip also creates .cache, so both are offered. The order isn't alphabetical,
    // unlike that of the stored selection, and the Trash is left out although it exists.
    EXPECT_EQ(offered,
              (std::vector<std::string>{home + "/.cache", home + "/.npm/_cacache", home + "/.cache/pip"}));
}

TEST_F(CleanupScheduleSectionTest, TheLastRunLineNamesWhatWasNotFullyCleared) {
    // The translator the program installs at start, whose English has the plural forms.
    test::ScopedInterfaceLanguage::use("en");
    const Date now{1'765'000'000};
    // Thirty hours is 1.25 days and reads as "yesterday". With skipped names present, the line
    // lists them in place of the count of 4 locations.
    const SchedulerStateStore::CleanupRun skipped{
        now.addingSeconds(-30 * 3600), 500, 4, {"Logs", "npm cache"}};
    EXPECT_EQ(CleanupScheduleSection::lastRunText(skipped, now, QLocale(QLocale::English)),
              "Last run yesterday: moved 500 bytes to the Trash. Not fully cleared: Logs, npm cache.");
    // Exactly three days back and nothing skipped, so the line ends with the number of locations.
    const SchedulerStateStore::CleanupRun complete{now.addingSeconds(-3 * 86'400), 1'234'567, 3, {}};
    EXPECT_EQ(CleanupScheduleSection::lastRunText(complete, now, QLocale(QLocale::English)),
              "Last run 3 days ago: moved 1.2 MB to the Trash from 3 locations.");
}

// The run stored its skipped locations by their English names; the line names them as the
// location list does, in the interface language, and a name of the user's own stays as it is.
TEST_F(CleanupScheduleSectionTest, TheLastRunLineNamesSkippedLocationsInTheChosenLanguage) {
    test::ScopedInterfaceLanguage language;
    language.use("vi");
    const Date now{1'765'000'000};
    const SchedulerStateStore::CleanupRun skipped{
        now.addingSeconds(-30 * 3600), 500, 4, {"Logs", "npm cache", "My own folder"}};
    // Only the end of the line is compared, which leaves the wording before the names free to
    // change.
    const QString line = CleanupScheduleSection::lastRunText(skipped, now, QLocale(QStringLiteral("vi")));
    EXPECT_TRUE(line.endsWith(QStringLiteral("Nhật ký, Bộ nhớ đệm npm, My own folder."))) << line.toStdString();
}

TEST_F(CleanupScheduleSectionTest, TheFooterTellsWhenTheSettingsWereImported) {
    // The row is written straight into the database, so restart() has to come before the page is
    // shown for the import time to be picked up. 1700000000 is 14 November 2023, 22:13:20 UTC.
    test::execute(*queue, std::string("INSERT INTO app_settings(key, value) VALUES ('") +
                              PulseKiteSettingsImporter::importedAtKey + "', '1700000000')");
    restart();
    showPage();
    EXPECT_TRUE(shown("settingsCleanupImportFooter"));
    EXPECT_EQ(child<QLabel>("settingsCleanupImportFooter")->text(),
              "Imported from PulseKite on 14 Nov 2023.");
}

TEST_F(CleanupScheduleSectionTest, AWheelThatScrollsThePageLeavesThePickersAlone) {
    scheduleOn();
    auto* frequency = child<QComboBox>("settingsCleanupFrequency");
    // The rule under test concerns a picker without focus, so the test stops here if it already
    // has it.
    ASSERT_FALSE(frequency->hasFocus());
    const QPointF centre(frequency->width() / 2.0, frequency->height() / 2.0);
    // An angle of -120 is one notch downwards, which would move an ordinary combo box to its next
    // entry.
    QWheelEvent wheel(centre, frequency->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before returning, so the results can be checked at once. Both
    // the setting and the displayed text are compared, as the text could change without being
    // stored.
    QApplication::sendEvent(frequency, &wheel);
    EXPECT_EQ(viewModel.settings().cleanupFrequency, "weekly");
    EXPECT_EQ(frequency->currentText(), "Weekly");
}
