/*
 * Tests the settings page as a whole: its sections, permissions, theme, language, cleanup record,
 * updates and licence sheet. Tests put values into the simulated host, the preferences or the
 * database, show a page, act on it and compare what it displays with what is stored. Simulated
 * time stands in for waiting, and settle() delivers the events that a language change or a closed
 * sheet leaves queued.
 */
#include "CorvellaApp/Settings/LicenseSheet.h"
#include "CorvellaApp/Settings/ThirdPartyNotices.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "tests/CorvellaApp/Settings/SettingsPageFixture.h"
#include "tests/support/ScopedInterfaceLanguage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace corvella;

namespace {

class SettingsViewTest : public test::SettingsPageFixture {
protected:
    // Permission rows each have a child named "state", so the search is limited to one row.
    QString permissionState(const char* row) const { return child<QLabel>(row, "state")->text(); }
    // Empty when nothing is stored under the key, which differs from a stored empty string.
    std::optional<std::string> stored(const char* key) const { return simulated.userDefaults.string(key); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
};

} // namespace

TEST_F(SettingsViewTest, HoldsTheEightSectionsInOrder) {
    showPage();
    QStringList titles;
    // Only direct children count as sections; a group box nested inside one would otherwise add
    // its title to the list.
    for (QGroupBox* box : child("settingsContent")->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        titles << box->title();
    EXPECT_EQ(titles, (QStringList{"Permissions", "Appearance", "Menu Bar", "General", "Scheduled Cleanup",
                                   "System Alerts", "Updates", "Third-Party Software"}));
}

TEST_F(SettingsViewTest, PermissionRowsFollowThePermissionsWithoutAClick) {
    simulated.accessibility.trusted = true;
    simulated.screenCapture.granted = false;
    // Brings the permissions up to date with the host before the page is made, so the first rows
    // already show these values.
    permissions.refresh();
    showPage();
    EXPECT_EQ(permissionState("settingsAccessibilityRow"), "Allowed");
    EXPECT_EQ(permissionState("settingsScreenRecordingRow"), "Not allowed");
    EXPECT_FALSE(child("settingsPermissionsFooter")->isHidden());
    EXPECT_TRUE(child("settingsPermissionsSection")->findChildren<QPushButton*>().isEmpty())
        << "nothing on this system grants a permission on request";

    simulated.screenCapture.granted = true;
    // The grant changed on the host alone. Moving the simulated queue on by one poll interval lets
    // the permissions notice it, with no refresh call and no real waiting.
    simulated.mainQueue.advance(Permissions::pollInterval);
    EXPECT_EQ(permissionState("settingsScreenRecordingRow"), "Allowed");
    EXPECT_TRUE(child("settingsPermissionsFooter")->isHidden());
}

TEST_F(SettingsViewTest, ShowingThePageDoesNotApplyTheThemeAndOnlyAChangeDoes) {
    showPage();
    EXPECT_TRUE(button("settingsTheme_system")->isChecked()) << "nothing stored follows the system";
    EXPECT_EQ(themeApplied, 0);

    button("settingsTheme_dark")->click();
    EXPECT_EQ(stored(ThemePreference::preferenceKey), "dark");
    EXPECT_EQ(themeApplied, 1);
    button("settingsTheme_dark")->click();
    EXPECT_EQ(themeApplied, 1) << "the same choice again changes nothing";
    EXPECT_TRUE(button("settingsTheme_dark")->isChecked());

    // Picking the system theme stores "system", although the same button was ticked at first with
    // nothing stored. It counts as a change, so the theme is applied a second time.
    button("settingsTheme_system")->click();
    EXPECT_EQ(stored(ThemePreference::preferenceKey), "system");
    EXPECT_EQ(themeApplied, 2);
}

TEST_F(SettingsViewTest, AnUnknownThemeOrLanguageStaysStoredUntilTheUserPicks) {
    simulated.userDefaults.set(ThemePreference::preferenceKey, std::string("sepia"));
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("fr"));
    // Has to come before showPage, which passes the locale to the page.
    systemLocale = QLocale(QLocale::Vietnamese, QLocale::Vietnam);
    showPage();
    // An unknown theme leaves all three choices unticked, while an unknown language falls back to
    // the system's, here Vietnamese.
    for (const char* option : {"settingsTheme_system", "settingsTheme_light", "settingsTheme_dark"})
        EXPECT_FALSE(button(option)->isChecked()) << option;
    EXPECT_TRUE(button("settingsLanguage_vi")->isChecked()) << "the system's language stands in";
    EXPECT_EQ(stored(ThemePreference::preferenceKey), "sepia");
    EXPECT_EQ(stored(AppLocale::preferenceKey), "fr");
    // Both counters only go up, so a sum of 0 means that neither callback ran.
    EXPECT_EQ(themeApplied + languageApplied, 0);
}

TEST_F(SettingsViewTest, ChoosingALanguageStoresItAndTheOpenPageTurnsToItAtOnce) {
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    showPage();
    EXPECT_TRUE(button("settingsLanguage_en")->isChecked());

    button("settingsLanguage_vi")->click();
    // The new translator reaches the widgets through events, so the texts are compared after those
    // have been delivered.
    settle();
    EXPECT_EQ(stored(AppLocale::preferenceKey), "vi");
    EXPECT_EQ(languageApplied, 1);
    EXPECT_EQ(child<QGroupBox>("settingsPermissionsSection")->title(), QStringLiteral("Quyền"));
    EXPECT_EQ(child<QCheckBox>("settingsLaunchAtLogin")->text(), QStringLiteral("Mở khi đăng nhập"));
    EXPECT_EQ(child<QLabel>("settingsTemperatureAlert", "zeroCaption")->text(), QStringLiteral("0 = tắt"));
    EXPECT_TRUE(button("settingsLanguage_vi")->isChecked());
    EXPECT_EQ(button("settingsLanguage_vi")->text(), "VI") << "the language names are never translated";

    // Going back to English shows that the open page can change more than once and keeps no
    // Vietnamese text.
    button("settingsLanguage_en")->click();
    settle();
    EXPECT_EQ(child<QGroupBox>("settingsPermissionsSection")->title(), "Permissions");
    EXPECT_EQ(child<QLabel>("settingsTemperatureAlert", "zeroCaption")->text(), "0 = off");
}

TEST_F(SettingsViewTest, EachShowingReadsTheLastRunAndTheUpdaterFlagAgain) {
    // The translator the program installs at start, whose English has the plural forms.
    test::ScopedInterfaceLanguage::use("en");
    // A run 3 * 3600 = 10800 seconds before the simulated now, with 500 bytes moved from 2
    // locations and nothing left uncleared. It gives the "3 hours ago" line below.
    SchedulerStateStore{queue}.recordCleanupRun({simulated.clock.now().addingSeconds(-3 * 3600), 500, 2, {}});
    showPage();
    viewModel.update([](AppSettings& settings) { settings.cleanupScheduleEnabled = true; });
    EXPECT_EQ(child<QLabel>("settingsCleanupLastRunText")->text(),
              "Last run 3 hours ago: moved 500 bytes to the Trash from 2 locations.");

    // The newer run is 60 seconds old, moved 0 bytes and names Logs as not cleared, which gives "1
    // minute ago", "Zero KB" and the closing sentence.
    SchedulerStateStore{queue}.recordCleanupRun({simulated.clock.now().addingSeconds(-60), 0, 1, {"Logs"}});
    updater.setAutomaticallyChecksForUpdates(false);
    // The same page is hidden and shown again, so the new text must come from reading at each
    // showing and not from building the page.
    page->hide();
    page->show();
    EXPECT_TRUE(viewModel.settings().cleanupScheduleEnabled) << "showing the page again keeps the record";
    EXPECT_EQ(child<QLabel>("settingsCleanupLastRunText")->text(),
              "Last run 1 minute ago: moved Zero KB to the Trash. Not fully cleared: Logs.");
}

TEST_F(SettingsViewTest, WithoutAnUpdateSourceTheTogglePromisesNoChecksAndCheckNowTellsTheOutcome) {
    // This build looks nowhere for updates: a ticked "Check for updates automatically" would be
    // false, so it shows off and can't be turned on, whatever is stored, and the caption says where
    // updates come from.
    ASSERT_FALSE(updater.hasUpdateSource());
    for (const bool stored : {true, false}) {
        updater.setAutomaticallyChecksForUpdates(stored);
        // A fresh page for each stored value, so both true and false are seen at the time a page
        // is made.
        showPage();
        auto* toggle = child<QCheckBox>("settingsAutomaticUpdates");
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_EQ(updater.automaticallyChecksForUpdates(), stored) << "the stored choice is kept";
        EXPECT_TRUE(child<QLabel>("settingsUpdatesCaption")->text().contains(QStringLiteral("package manager")));
    }

    button("settingsCheckNow")->click();
    // The click returns with the message still open as a child of the page, so the test can read
    // it and close it here.
    auto* message = page->findChild<QMessageBox*>(QStringLiteral("updateCheckResult"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), AppUpdater::outcomeText(AppUpdater::CheckOutcome::noUpdateSource));
    message->close();
}

TEST_F(SettingsViewTest, TheLicenceSheetShowsTheNoticesReadOnceAndReturnClosesIt) {
    showPage();
    // Two openings are needed for the last check: the sheet is made anew each time, while the
    // notices are read once.
    for (int opening = 0; opening < 2; ++opening) {
        button("settingsShowLicenses")->click();
        auto* sheet = page->findChild<LicenseSheet*>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->size(), QSize(LicenseSheet::sheetWidth, LicenseSheet::sheetHeight));
        const QString text = sheet->findChild<QPlainTextEdit*>(QStringLiteral("licenseText"))->toPlainText();
        for (const char* component :
             {"Qt 6", "SQLiteCpp", "OpenSSL", "ICU", "libplist", "nlohmann-json", "7-Zip"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(component))) << component;
        // The key goes to the text, not to the button, so Return must close the sheet even while
        // the text has the focus.
        QTest::keyClick(sheet->findChild<QPlainTextEdit*>(QStringLiteral("licenseText")), Qt::Key_Return);
        // A closed sheet that waits for its deferred deletion would still be found as a child of
        // the page.
        settle();
        EXPECT_EQ(page->findChild<LicenseSheet*>(), nullptr) << "Return presses Done";
    }
    EXPECT_EQ(ThirdPartyNotices::readCount(), 1);
}

TEST_F(SettingsViewTest, AMissingNoticesFileGivesAnEmptySheet) {
    // Neither a missing resource nor a missing file on disk stops the reading: both give an empty
    // text, and the sheet still opens with its Done button.
    EXPECT_TRUE(ThirdPartyNotices::read(QStringLiteral(":/NoSuchNotices.txt")).isEmpty());
    LicenseSheet sheet(ThirdPartyNotices::read(QStringLiteral("/nonexistent/ThirdPartyNotices.txt")));
    sheet.show();
    EXPECT_TRUE(sheet.findChild<QPlainTextEdit*>(QStringLiteral("licenseText"))->toPlainText().isEmpty());
    EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("licenseDone"))->text(), "Done");
}
