#pragma once

#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;

namespace corvella {

class NumberField;
class Stepper;
struct AppSettings;
struct SettingsDependencies;

// The "System Alerts" section: the temperature and battery thresholds of the scheduler's alerts, each
// a number field and arrows over the same setting with "0 = off" under it while it is 0, and the
// switch of the memory-pressure notices. A threshold whose reading this computer lacks is shown off,
// saying so.
class SystemAlertsSection : public QGroupBox {
    Q_OBJECT

public:
    explicit SystemAlertsSection(SettingsDependencies& dependencies, QWidget* parent = nullptr);

private:
    using Field = std::int64_t AppSettings::*;

    struct ThresholdRow {
        Field field;
        NumberField* numberField;
        Stepper* stepper;
        QLabel* zeroCaption;
        // False where this computer lacks the reading: the row is shown off, with the reason.
        bool available = true;
    };

    // One threshold row: a title, the field, the unit, the arrows and the zero caption.
    ThresholdRow addThresholdRow(const char* name, const QString& title, Field field, std::int64_t lower,
                                 std::int64_t upper, std::int64_t step, const QString& suffix,
                                 const QString& zeroMeans);
    void markUnavailable(ThresholdRow& row, const QString& reason);
    void render();

    SettingsDependencies& dependencies_;
    std::vector<ThresholdRow> rows_;
    QCheckBox* memoryToggle_;
};

} // namespace corvella
