/*
 * Drives the alert rows of the settings page with key presses, clicks and focus changes, and
 * checks what reaches the settings in the view model and what the row shows in return. Text goes
 * from the number field to the settings on Return or when the focus leaves, the arrows write
 * straight away, and a change made in the view model comes back into the field. The focus tests
 * need an active window, which the first fixture waits for. The second group rebuilds the page for
 * different simulated readings.
 */
#include "CorvellaApp/Settings/NumberField.h"
#include "CorvellaApp/Settings/Stepper.h"
#include "tests/CorvellaApp/Settings/SettingsPageFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <optional>
#include <string>

using namespace corvella;

namespace {

class SystemAlertsSectionTest : public test::SettingsPageFixture {
protected:
    SystemAlertsSectionTest() {
        showPage();
        // Qt gives a widget the keyboard focus only in an active window, so the page is activated
        // and waited for here; otherwise hasFocus() would stay false and leaving a field would
        // commit nothing.
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    NumberField* field(const char* row = "settingsTemperatureAlert") const {
        return child<NumberField>(row, "field");
    }
    Stepper* stepper(const char* row = "settingsTemperatureAlert") const {
        return child<Stepper>(row, "stepper");
    }
    bool captionShown(const char* row = "settingsTemperatureAlert") const {
        return !child<QLabel>(row, "zeroCaption")->isHidden();
    }
    std::int64_t temperature() const { return viewModel.settings().systemTempAlertThresholdCelsius; }
    // Keys go in at the cursor or replace a selection, so callers clear the field or select its
    // text first.
    void type(const char* keys) {
        field()->setFocus();
        QTest::keyClicks(field(), QString::fromUtf8(keys));
    }
    void leaveField() { child<QCheckBox>("settingsMemoryPressureAlerts")->setFocus(); }
};

} // namespace

TEST_F(SystemAlertsSectionTest, TypingKeepsOnlyDigitsAndReturnStoresTheClampedValue) {
    EXPECT_EQ(field()->text(), "0");
    EXPECT_TRUE(captionShown());
    EXPECT_EQ(child<QLabel>("settingsTemperatureAlert", "zeroCaption")->text(), "0 = off");

    field()->clear();
    type("1a2");
    EXPECT_EQ(field()->text(), "12") << "the letter goes as soon as it is typed";
    EXPECT_EQ(temperature(), 0) << "typing alone stores nothing";
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(temperature(), 12);
    EXPECT_FALSE(captionShown());

    // The minus sign is dropped like a letter, so -150 becomes 150 and not a negative number.
    // Return then clamps it to the upper bound of 100 and writes that back into the field.
    field()->selectAll();
    type("-150");
    EXPECT_EQ(field()->text(), "150");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(temperature(), 100);
    EXPECT_EQ(field()->text(), "100");

    // Twenty nines exceed the largest signed 64-bit value, 9223372036854775807, so the text does
    // not parse and is stored as 0 instead of being clamped to 100.
    field()->selectAll();
    type("99999999999999999999");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(temperature(), 0) << "a number beyond 64 bits is no number";
}

TEST_F(SystemAlertsSectionTest, ClearingTheFieldAndLeavingItStoresZeroAndShowsTheCaption) {
    viewModel.update([](AppSettings& settings) { settings.batteryLowAlertThresholdPercent = 20; });
    EXPECT_EQ(field("settingsBatteryAlert")->text(), "20");
    EXPECT_FALSE(captionShown("settingsBatteryAlert"));
    field("settingsBatteryAlert")->setFocus();
    ASSERT_TRUE(field("settingsBatteryAlert")->hasFocus());
    field("settingsBatteryAlert")->clear();
    leaveField();
    EXPECT_EQ(viewModel.settings().batteryLowAlertThresholdPercent, 0);
    EXPECT_EQ(field("settingsBatteryAlert")->text(), "0");
    EXPECT_TRUE(captionShown("settingsBatteryAlert"));
}

TEST_F(SystemAlertsSectionTest, TheArrowsStepWithinTheRangeAndRaisingFromZeroAsksForPermissionOnce) {
    // At 0, the lower end of the range, the down arrow is off. One click up goes from 0 to 1,
    // which switches the alert on and asks for permission; going back to 0 leaves the count of
    // requests at 1.
    EXPECT_FALSE(stepper()->downButton()->isEnabled());
    stepper()->upButton()->click();
    EXPECT_EQ(temperature(), 1);
    EXPECT_EQ(field()->text(), "1");
    EXPECT_FALSE(captionShown());
    EXPECT_EQ(notificationRequests, 1);
    stepper()->downButton()->click();
    EXPECT_EQ(temperature(), 0);
    EXPECT_EQ(notificationRequests, 1) << "lowering to 0 asks nothing";

    viewModel.update([](AppSettings& settings) { settings.systemTempAlertThresholdCelsius = 100; });
    EXPECT_FALSE(stepper()->upButton()->isEnabled());
    // QAbstractButton::click() does nothing on a disabled button, so the value stays at 100.
    stepper()->upButton()->click();
    EXPECT_EQ(temperature(), 100);
}

TEST_F(SystemAlertsSectionTest, WhileTheFieldIsEditedTheArrowsLeaveItsTextAndLeavingCommitsTheText) {
    field()->setFocus();
    ASSERT_TRUE(field()->hasFocus());
    field()->clear();
    type("7");
    // The arrow counts from the stored 0, not from the 7 in the field, and so stores 1. The two
    // differ until the focus leaves; then the 7 is committed over the 1.
    stepper()->upButton()->click();
    EXPECT_EQ(temperature(), 1) << "the arrows change the setting at once";
    EXPECT_EQ(field()->text(), "7") << "but not the text being edited";
    EXPECT_TRUE(field()->hasFocus()) << "the arrows never take the focus";
    leaveField();
    EXPECT_EQ(temperature(), 7);
}

TEST_F(SystemAlertsSectionTest, AThresholdChangedElsewhereShowsInTheField) {
    viewModel.update([](AppSettings& settings) { settings.systemTempAlertThresholdCelsius = 85; });
    EXPECT_EQ(field()->text(), "85");
    child<QCheckBox>("settingsMemoryPressureAlerts")->click();
    EXPECT_FALSE(viewModel.settings().memoryPressureAlerts);
}

// An alert whose reading this computer lacks is shown off, with the reason beside it, and what was
// set for it stays; one whose reading is there is offered as before. Without the readings (a page
// that was given none) every alert is offered.
class SystemAlertsReadingsTest : public test::SettingsPageFixture {};

TEST_F(SystemAlertsReadingsTest, AnAlertWhoseReadingThisComputerLacksIsShownOffWithTheReason) {
    const struct {
        bool temperature, battery;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.temperature ? "temperature " : "") + (c.battery ? "battery" : ""));
        simulated.systemReadings.update([&c](host::SimulatedSystemReadings::Machine& machine) {
            machine.temperature = c.temperature ? std::optional<double>(48) : std::nullopt;
            machine.battery =
                c.battery
                    ? std::optional<BatteryCharge>(BatteryCharge{.percent = 80, .charging = std::nullopt})
                    : std::nullopt;
        });
        SettingsDependencies withReadings = dependencies();
        withReadings.readings = &simulated.systemReadings;
        // The new page is built for the readings set above; the assignment then destroys the page
        // of the previous round, so the lookups below cannot find its widgets.
        page = std::make_unique<SettingsView>(withReadings);
        page->show();
        viewModel.update([](AppSettings& settings) { settings.batteryLowAlertThresholdPercent = 15; });
        // A failed ASSERT leaves just this lambda, which is why it returns void and why the loop
        // goes on to the next row. The plain return for an offered alert ends the check early in
        // the same way.
        const auto row = [&](const char* name, bool available, const char* reason) {
            SCOPED_TRACE(name);
            auto* field = child<NumberField>(name, "field");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->isEnabled(), available);
            EXPECT_EQ(child<Stepper>(name, "stepper")->isEnabled(), available);
            // No threshold is shown for an alert that cannot come: neither the number nor its unit.
            EXPECT_EQ(field->isVisibleTo(page.get()), available);
            // isVisibleTo() asks whether the widget would show if the page did, so a hidden
            // container between them counts as well.
            EXPECT_EQ(child<Stepper>(name, "stepper")->isVisibleTo(page.get()), available);
            EXPECT_EQ(child<QLabel>(name, "unit")->isVisibleTo(page.get()), available);
            auto* note = child<QLabel>(name, "unavailableNote");
            if (available) {
                EXPECT_EQ(note, nullptr);
                return;
            }
            ASSERT_NE(note, nullptr);
            EXPECT_FALSE(note->isHidden());
            EXPECT_EQ(note->text().toStdString(), reason);
            // "0 = off" says what a value means; an alert that cannot come needs no such word.
            EXPECT_TRUE(child<QLabel>(name, "zeroCaption")->isHidden());
        };
        row("settingsTemperatureAlert", c.temperature, "This computer reports no temperature.");
        row("settingsBatteryAlert", c.battery, "This computer has no battery.");
        EXPECT_EQ(viewModel.settings().batteryLowAlertThresholdPercent, 15) << "what was set stays";
    }
    // Both readings are taken away first, so the enabled row below can follow only from a page
    // without a source of readings, not from a machine that has them.
    simulated.systemReadings.update([](host::SimulatedSystemReadings::Machine& machine) {
        machine.temperature.reset();
        machine.battery.reset();
    });
    // Without the readings nothing is said.
    showPage();
    EXPECT_TRUE(child<NumberField>("settingsTemperatureAlert", "field")->isEnabled());
    EXPECT_EQ(child<QLabel>("settingsBatteryAlert", "unavailableNote"), nullptr);
}
