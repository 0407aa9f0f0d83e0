#pragma once

#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "CorvellaCore/Domain/Date.h"

#include <QGroupBox>
#include <QLocale>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace corvella {

class Stepper;
struct SettingsDependencies;

// The "Scheduled Cleanup" section: the schedule's switch and, while it is on, a note, the outcome of
// the last run, how often and on which day it runs, and which locations it cleans (every built-in
// location that goes to the Trash). The footer tells when the settings were imported. Every control
// writes into the settings model at once.
class CleanupScheduleSection : public QGroupBox {
    Q_OBJECT

public:
    CleanupScheduleSection(SettingsDependencies& dependencies, QWidget* parent = nullptr);

    // The last-run line: when the run ended relative to `now` (in `locale`), what it moved, and the
    // locations it could not fully clear or the number it was given.
    static QString lastRunText(const SchedulerStateStore::CleanupRun& run, Date now, const QLocale& locale);

private:
    void render();
    void addLocations(QWidget* parent);

    SettingsDependencies& dependencies_;
    QCheckBox* toggle_;
    QWidget* details_;
    QWidget* lastRun_;
    QLabel* lastRunMark_;
    QLabel* lastRunText_;
    QComboBox* frequency_;
    QWidget* weekdayRow_;
    QComboBox* weekday_;
    QWidget* monthRow_;
    QLabel* dayOfMonth_;
    Stepper* dayStepper_;
    std::vector<QCheckBox*> locations_;
    QWidget* noLocationWarning_;
    QLabel* importFooter_;
};

} // namespace corvella
