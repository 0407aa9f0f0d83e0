/*
 * Edits the alert settings: two numeric thresholds, each with a text field and a stepper, and a
 * checkbox for memory alerts. The controls keep no setting of their own; they read from the view
 * model and write through its update function. When settingsChanged arrives, render brings every
 * control into line with the settings, whichever control or other place the change came from. Rows
 * whose reading is absent are marked once, during construction, and render respects that mark.
 */
#include "CorvellaApp/Settings/SystemAlertsSection.h"

#include "CorvellaApp/Settings/NumberField.h"
#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/Settings/Stepper.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"
#include "Host/SystemReadings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvella {

SystemAlertsSection::SystemAlertsSection(SettingsDependencies& dependencies, QWidget* parent)
    : QGroupBox(tr("System Alerts"), parent), dependencies_(dependencies) {
    setObjectName(QStringLiteral("settingsSystemAlertsSection"));
    // Must exist before addThresholdRow, which appends each block to layout().
    new QVBoxLayout(this);
    // The unit texts are not translated; the zero word is.
    rows_.push_back(addThresholdRow("settingsTemperatureAlert", tr("High temperature alert"),
                                    &AppSettings::systemTempAlertThresholdCelsius, 0, 100, 1,
                                    QStringLiteral("°C"), tr("off")));
    rows_.push_back(addThresholdRow("settingsBatteryAlert", tr("Low battery alert"),
                                    &AppSettings::batteryLowAlertThresholdPercent, 0, 100, 1,
                                    QStringLiteral("%"), tr("off")));
    // An alert whose reading this computer does not give could never come: it is shown off, with
    // the reason. What was set is kept for a computer that has the reading.
    if (const host::SystemReadings* readings = dependencies_.readings) {
        // The indexes follow the order of the push_back calls above: 0 is temperature, 1 is
        // battery. Both rows have to be in rows_ before either is marked.
        if (!readings->processorTemperature())
            markUnavailable(rows_[0], tr("This computer reports no temperature."));
        if (!readings->battery())
            markUnavailable(rows_[1], tr("This computer has no battery."));
    }
    memoryToggle_ = new QCheckBox(tr("Memory running short: name the heaviest apps not in use"), this);
    memoryToggle_->setObjectName(QStringLiteral("settingsMemoryPressureAlerts"));
    layout()->addWidget(memoryToggle_);
    // clicked is emitted for the user's clicks but not for setChecked, so render can set the box
    // without writing the setting back.
    connect(memoryToggle_, &QCheckBox::clicked, this, [this](bool on) {
        dependencies_.viewModel.update([on](AppSettings& settings) { settings.memoryPressureAlerts = on; });
    });
    connect(&dependencies_.viewModel, &SettingsViewModel::settingsChanged, this,
            &SystemAlertsSection::render);
    // Runs after markUnavailable, so the first drawing already leaves out the zero caption of an
    // unavailable row.
    render();
}

// Builds one threshold block and returns the parts that render and markUnavailable need later. The
// field argument is a pointer to a member of AppSettings, which lets the same code serve any
// threshold of that type. An empty suffix or zero text leaves out the matching label.
SystemAlertsSection::ThresholdRow SystemAlertsSection::addThresholdRow(const char* name, const QString& title,
                                                                       Field field, std::int64_t lower,
                                                                       std::int64_t upper, std::int64_t step,
                                                                       const QString& suffix,
                                                                       const QString& zeroMeans) {
    auto* block = new QWidget(this);
    block->setObjectName(QString::fromLatin1(name));
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title, block));
    row->addStretch(1);
    // The field and the stepper get copies of the same two callbacks, so both work on one setting
    // and neither needs to know of the other.
    auto read = [this, field] { return dependencies_.viewModel.settings().*field; };
    auto write = [this, field](std::int64_t value) {
        dependencies_.viewModel.update([field, value](AppSettings& settings) { settings.*field = value; });
    };
    auto* numberField = new NumberField(read, write, lower, upper, block);
    numberField->setObjectName(QStringLiteral("field"));
    row->addWidget(numberField);
    if (!suffix.isEmpty()) {
        auto* unit = new QLabel(suffix, block);
        unit->setObjectName(QStringLiteral("unit"));
        unit->setForegroundRole(QPalette::PlaceholderText);
        // Every unit label is at least as wide as "°C", so the fields of the "%" row and the "°C"
        // row line up.
        unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("°C")) + 2);
        row->addWidget(unit);
    }
    auto* stepper = new Stepper(read, write, lower, upper, step, block);
    stepper->setObjectName(QStringLiteral("stepper"));
    row->addWidget(stepper);
    blockLayout->addLayout(row);
    QLabel* zeroCaption = nullptr;
    if (!zeroMeans.isEmpty()) {
        // With the zero text "off" this reads "0 = off".
        zeroCaption = makeCaptionLabel(tr("0 = %1").arg(zeroMeans), block);
        zeroCaption->setObjectName(QStringLiteral("zeroCaption"));
        blockLayout->addWidget(zeroCaption);
    }
    layout()->addWidget(block);
    return {field, numberField, stepper, zeroCaption, true};
}

// Turns a row into a greyed title with a reason under it. Nothing is written to the settings, so
// the stored threshold stays.
void SystemAlertsSection::markUnavailable(ThresholdRow& row, const QString& reason) {
    row.available = false;
    // The block is not kept in the row, so it is found as the field's parent.
    QWidget* block = row.numberField->parentWidget();
    for (QWidget* part : block->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->setEnabled(false);
    // A threshold that could never be crossed is not shown at all: "0 °C" would read as a setting.
    row.numberField->hide();
    row.stepper->hide();
    // The unit label is not kept in the row either, and is missing when the suffix was empty,
    // hence the lookup by name and the null check.
    if (auto* unit = block->findChild<QLabel*>(QStringLiteral("unit"), Qt::FindDirectChildrenOnly))
        unit->hide();
    // Created after the loop above, so that the reason is not greyed out with the other parts.
    auto* note = makeCaptionLabel(reason, block);
    note->setObjectName(QStringLiteral("unavailableNote"));
    note->setEnabled(true);
    block->layout()->addWidget(note);
}

void SystemAlertsSection::render() {
    const AppSettings& settings = dependencies_.viewModel.settings();
    for (const ThresholdRow& row : rows_) {
        // A field with focus keeps its text here, so a change arriving during typing does not
        // overwrite it.
        row.numberField->valueChanged();
        row.stepper->refresh();
        // The caption explains a zero only while it is set: it shows at 0 and hides at 80. In an
        // unavailable row it stays hidden even at 0.
        if (row.zeroCaption)
            row.zeroCaption->setHidden(!row.available || settings.*row.field != 0);
    }
    memoryToggle_->setChecked(settings.memoryPressureAlerts);
}

} // namespace corvella
