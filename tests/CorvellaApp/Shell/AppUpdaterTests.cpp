/*
 * Checks an updater that has no source to check against: a check returns that outcome, sends it
 * out as a signal and shows it in a message box, under the given window or on its own. The
 * automatic-check choice lives in the user defaults, so updaters built on the same defaults share
 * it. The report takes its language from the stored choice at the check, without the translator of
 * the views.
 */
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(AppUpdaterTest, AutomaticCheckFlagIsKeptInTheUserDefaults) {
    host::SimulatedHost& host = test::simulatedHost();
    auto& defaults = host.userDefaults;
    AppUpdater updater(host.log, defaults);
    QSignalSpy changed(&updater, &AppUpdater::automaticallyChecksForUpdatesChanged);

    // Defaults without a stored value count as on, so setting true again changes nothing and sends
    // no signal; the step to false does.
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(changed.count(), 0);

    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(defaults.boolean(AppUpdater::automaticChecksKey), false);
    // A second updater (the next launch) reads the same value.
    EXPECT_FALSE(AppUpdater(host.log, defaults).automaticallyChecksForUpdates());
}

TEST(AppUpdaterTest, ACheckReportsThatNoUpdateSourceIsConfigured) {
    host::SimulatedHost& host = test::simulatedHost();
    AppUpdater updater(host.log, host.userDefaults);
    updater.start();
    // A repeated start is allowed and leaves the updater started.
    updater.start();
    EXPECT_TRUE(updater.isStarted());

    QSignalSpy finished(&updater, &AppUpdater::updateCheckFinished);
    QWidget window;
    EXPECT_EQ(updater.checkForUpdates(&window), AppUpdater::CheckOutcome::noUpdateSource);
    ASSERT_EQ(finished.count(), 1);
    // The second signal argument carries the text; the ASSERT above keeps at(0) from reading an
    // empty list.
    EXPECT_TRUE(finished.at(0).at(1).toString().contains("no update source is configured"));

    // The user is told, never left guessing.
    auto* box = window.findChild<QMessageBox*>("updateCheckResult");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), AppUpdater::outcomeText(AppUpdater::CheckOutcome::noUpdateSource));
    box->close();
}

// After a launch at login there is no main window yet: the outcome shows all the same.
TEST(AppUpdaterTest, WithoutAWindowTheReportShowsOnItsOwn) {
    host::SimulatedHost& host = test::simulatedHost();
    AppUpdater updater(host.log, host.userDefaults);
    EXPECT_EQ(updater.checkForUpdates(nullptr), AppUpdater::CheckOutcome::noUpdateSource);
    QMessageBox* shown = nullptr;
    // There is no parent window to search under, so the box is looked for among the top-level
    // widgets; the visibility test passes over one that is hidden.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "updateCheckResult" && widget->isVisible())
            shown = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), AppUpdater::outcomeText(AppUpdater::CheckOutcome::noUpdateSource));
    // No window is there to destroy the box along with itself, so the test deletes it and keeps it
    // out of later searches.
    delete shown;
}

TEST(AppUpdaterTest, TheReportSpeaksTheLanguageChosenAtTheCheck) {
    // Chosen after the start: the views' translations are still the English ones.
    host::SimulatedHost& host = test::simulatedHost();
    host.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppUpdater updater(host.log, host.userDefaults);
    QWidget window;
    updater.checkForUpdates(&window);
    auto* box = window.findChild<QMessageBox*>("updateCheckResult");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Kiểm tra cập nhật"));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Corvella không thể kiểm tra bản cập nhật")))
        << box->text().toStdString();
    box->close();
}

} // namespace
} // namespace corvella
