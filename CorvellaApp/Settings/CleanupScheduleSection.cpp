/*
 * Shows the cleanup schedule held by the settings model and writes the user's edits back to it.
 * The constructor builds the widgets once, connects the signals of user actions to
 * viewModel.update, and connects the model's change signals to render, which copies the model's
 * values into the widgets and decides which rows are visible. The location rows are made once from
 * the cleanupLocations callback, and later renders change just their check marks. Stored texts and
 * paths travel as item data or properties, apart from the translated labels.
 */
#include "CorvellaApp/Settings/CleanupScheduleSection.h"

#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"
#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/Settings/Stepper.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/PluralCount.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/Cleanup/JunkTarget.h"
#include "CorvellaCore/Domain/PlainByteCount.h"
#include "CorvellaCore/Domain/RelativeDateText.h"
#include "CorvellaCore/Settings/CleanupTargetSelection.h"
#include "Host/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvella {

namespace {

const QColor orange(0xff, 0x95, 0x00);
// The stepper's range. Every month has a 28th, so a day picked here exists in February too.
constexpr std::int64_t firstDayOfMonth = 1;
constexpr std::int64_t lastDayOfMonth = 28;

// The skipped locations by their names in the interface language, as the location list shows them.
QString joined(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names)
        list << JunkTargetText::name(name);
    return list.join(QStringLiteral(", "));
}

} // namespace

// The date follows the given locale, while the sentence around it follows the interface language
// through tr.
QString CleanupScheduleSection::lastRunText(const SchedulerStateStore::CleanupRun& run, Date now,
                                            const QLocale& locale) {
    const QString date =
        QString::fromStdString(RelativeDateText::format(run.at, now, locale.name().toStdString()));
    const QString size = QString::fromStdString(PlainByteCount::format(run.bytes));
    // A single skipped location is enough for the warning form, which then leaves out the number
    // of locations. All texts go into one arg call, which fills the places in a single pass, so a
    // "%1" inside a location's name would stay plain text.
    if (!run.skipped.empty())
        return tr("Last run %1: moved %2 to the Trash. Not fully cleared: %3.")
            .arg(date, size, joined(run.skipped));
    // The count goes through tr's own number argument, so that the translation can choose the
    // plural form; arg then fills the two remaining places.
    return tr("Last run %1: moved %2 to the Trash from %n location(s).", nullptr, pluralCount(run.locations))
        .arg(date, size);
}

CleanupScheduleSection::CleanupScheduleSection(SettingsDependencies& dependencies, QWidget* parent)
    : QGroupBox(tr("Scheduled Cleanup"), parent), dependencies_(dependencies) {
    setObjectName(QStringLiteral("settingsCleanupSection"));
    auto* layout = new QVBoxLayout(this);
    toggle_ = new QCheckBox(tr("Clean selected locations on a schedule"), this);
    toggle_->setObjectName(QStringLiteral("settingsCleanupScheduleToggle"));
    layout->addWidget(toggle_);

    // What matters only while the schedule is on sits inside this widget, so render hides it with
    // one call. The import footer is added to the outer layout and can show while the schedule is
    // off.
    details_ = new QWidget(this);
    details_->setObjectName(QStringLiteral("settingsCleanupDetails"));
    auto* detailsLayout = new QVBoxLayout(details_);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(makeCaptionLabel(
        tr("Everything is moved to the Trash, never deleted outright, and you get a notification when a run "
           "finishes. The Trash itself can't be emptied on a schedule."),
        details_));

    lastRun_ = new QWidget(details_);
    lastRun_->setObjectName(QStringLiteral("settingsCleanupLastRun"));
    auto* lastRunLayout = new QHBoxLayout(lastRun_);
    lastRunLayout->setContentsMargins(0, 0, 0, 0);
    lastRunMark_ = new QLabel(lastRun_);
    lastRunLayout->addWidget(lastRunMark_, 0, Qt::AlignTop);
    lastRunText_ = makeCaptionLabel(QString(), lastRun_);
    lastRunText_->setObjectName(QStringLiteral("settingsCleanupLastRunText"));
    lastRunLayout->addWidget(lastRunText_, 1);
    detailsLayout->addWidget(lastRun_);

    auto* form = new QFormLayout;
    frequency_ = new QComboBox(details_);
    frequency_->setObjectName(QStringLiteral("settingsCleanupFrequency"));
    SettingsRowParts::ignoreWheelUnlessFocused(frequency_);
    // The item data is the text kept in the settings. render finds the current item by it and
    // compares the setting with "weekly" and "monthly" to choose the day row, so these texts must
    // stay the same in all three places.
    frequency_->addItem(tr("Daily"), QStringLiteral("daily"));
    frequency_->addItem(tr("Weekly"), QStringLiteral("weekly"));
    frequency_->addItem(tr("Monthly"), QStringLiteral("monthly"));
    form->addRow(tr("Frequency"), frequency_);
    detailsLayout->addLayout(form);

    weekdayRow_ = new QWidget(details_);
    weekdayRow_->setObjectName(QStringLiteral("settingsCleanupWeekdayRow"));
    auto* weekdayLayout = new QFormLayout(weekdayRow_);
    weekdayLayout->setContentsMargins(0, 0, 0, 0);
    // The item data is an int from 0 to 6, the form in which the day is stored. QLocale counts
    // Monday as 1, hence the added one: tag 6 asks for dayName(7), Sunday.
    weekday_ = new QComboBox(weekdayRow_);
    weekday_->setObjectName(QStringLiteral("settingsCleanupWeekday"));
    SettingsRowParts::ignoreWheelUnlessFocused(weekday_);
    // Tag 0 is Monday; the names are the system's own.
    for (int tag = 0; tag < 7; ++tag)
        weekday_->addItem(dependencies_.systemLocale.dayName(tag + 1, QLocale::LongFormat), tag);
    weekdayLayout->addRow(tr("Day of Week"), weekday_);
    detailsLayout->addWidget(weekdayRow_);

    monthRow_ = new QWidget(details_);
    monthRow_->setObjectName(QStringLiteral("settingsCleanupMonthRow"));
    auto* monthLayout = new QHBoxLayout(monthRow_);
    monthLayout->setContentsMargins(0, 0, 0, 0);
    dayOfMonth_ = new QLabel(monthRow_);
    dayOfMonth_->setObjectName(QStringLiteral("settingsCleanupDayOfMonth"));
    monthLayout->addWidget(dayOfMonth_);
    monthLayout->addStretch(1);
    // A stored day after the 28th (from the import) stays until the user steps.
    dayStepper_ = new Stepper([this] { return dependencies_.viewModel.settings().cleanupDayOfMonth; },
                              [this](std::int64_t day) {
                                  // The handler leaves the label beside the stepper alone; its
                                  // number is written by render from the model.
                                  dependencies_.viewModel.update(
                                      [day](AppSettings& settings) { settings.cleanupDayOfMonth = day; });
                              },
                              firstDayOfMonth, lastDayOfMonth, 1, monthRow_);
    dayStepper_->setObjectName(QStringLiteral("settingsCleanupDayStepper"));
    monthLayout->addWidget(dayStepper_);
    detailsLayout->addWidget(monthRow_);

    addLocations(details_);
    layout->addWidget(details_);

    importFooter_ = makeCaptionLabel(QString(), this);
    importFooter_->setObjectName(QStringLiteral("settingsCleanupImportFooter"));
    layout->addWidget(importFooter_);

    // The controls use clicked and activated, which Qt emits for user actions and not for
    // setChecked or setCurrentIndex. With toggled or currentIndexChanged, render would write
    // values back into the model while showing them.
    connect(toggle_, &QCheckBox::clicked, this, [this](bool on) {
        dependencies_.viewModel.update([on](AppSettings& settings) { settings.cleanupScheduleEnabled = on; });
    });
    connect(frequency_, &QComboBox::activated, this, [this](int index) {
        const std::string frequency = frequency_->itemData(index).toString().toStdString();
        // The inner lambda borrows the local text, so it may run only while this handler is still
        // active.
        dependencies_.viewModel.update(
            [&frequency](AppSettings& settings) { settings.cleanupFrequency = frequency; });
    });
    connect(weekday_, &QComboBox::activated, this, [this](int index) {
        const std::int64_t day = weekday_->itemData(index).toLongLong();
        dependencies_.viewModel.update([day](AppSettings& settings) { settings.cleanupDayOfWeek = day; });
    });
    // The last run can change without any setting changing, so it has its own signal; both lead to
    // the same full render.
    connect(&dependencies_.viewModel, &SettingsViewModel::settingsChanged, this,
            &CleanupScheduleSection::render);
    connect(&dependencies_.viewModel, &SettingsViewModel::lastCleanupRunChanged, this,
            &CleanupScheduleSection::render);
    // Fills the widgets for the first time. It has to come after addLocations and the footer,
    // because render uses all of them without null checks.
    render();
}

// Needs a parent that already has a layout, since the finished block is added to it at the end. It
// runs once per section, so a location that comes into being later has no row until the section is
// made anew.
void CleanupScheduleSection::addLocations(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("settingsCleanupLocations"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* heading = new QLabel(tr("Locations"), block);
    QFont font = heading->font();
    font.setWeight(QFont::Medium);
    heading->setFont(font);
    layout->addWidget(heading);
    const std::string home = dependencies_.homeDirectory.toStdString();
    // Only the locations that exist here, as the junk list shows them: a location this system has
    // no place for is never offered.
    const std::vector<JunkTarget> existing =
        dependencies_.cleanupLocations ? dependencies_.cleanupLocations() : std::vector<JunkTarget>{};
    for (const JunkTarget& target : existing) {
        if (!target.isEligibleForScheduledCleaning())
            continue;
        auto* row = new QWidget(block);
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(1);
        auto* toggle = new QCheckBox(JunkTargetText::name(target), row);
        toggle->setObjectName(QStringLiteral("settingsCleanupTarget"));
        const QString path = QString::fromStdString(target.path);
        // The full path is the key that render looks up in the stored selection. The caption below
        // shows displayPath, which is for reading only.
        toggle->setProperty("path", path);
        rowLayout->addWidget(toggle);
        QLabel* shownPath = makeCaptionLabel(QString::fromStdString(target.displayPath(home)), row);
        shownPath->setIndent(24);
        rowLayout->addWidget(shownPath);
        layout->addWidget(row);
        connect(toggle, &QCheckBox::clicked, this, [this, path](bool on) {
            // The stored selection is read at the time of the click, not when the row was made, so
            // each click builds on the result of the one before.
            const std::string stored = CleanupTargetSelection::toggled(
                dependencies_.viewModel.settings().cleanupTargetPaths, path.toStdString(), on);
            dependencies_.viewModel.update(
                [&stored](AppSettings& settings) { settings.cleanupTargetPaths = stored; });
        });
        // The row owns the check box through Qt's parent link; the vector just lets render reach
        // it.
        locations_.push_back(toggle);
    }
    noLocationWarning_ =
        SettingsRowParts::symbolNote("exclamationmark.triangle.fill",
                                     tr("No location selected — nothing will be cleaned."), orange, block);
    noLocationWarning_->setObjectName(QStringLiteral("settingsCleanupNoLocation"));
    layout->addWidget(noLocationWarning_);
    parent->layout()->addWidget(block);
}

void CleanupScheduleSection::render() {
    const AppSettings& settings = dependencies_.viewModel.settings();
    toggle_->setChecked(settings.cleanupScheduleEnabled);
    details_->setHidden(!settings.cleanupScheduleEnabled);

    const auto& run = dependencies_.viewModel.lastCleanupRun();
    lastRun_->setHidden(!run);
    // With no recorded run the row is hidden and its old text stays untouched.
    if (run) {
        const bool complete = run->skipped.empty();
        // The relative date is worked out from the clock now and stays as written until the next
        // render.
        lastRunText_->setText(lastRunText(*run, dependencies_.clock.now(), dependencies_.systemLocale));
        if (complete)
            showSymbol(lastRunMark_, "checkmark.circle", 14, QPalette::PlaceholderText);
        else
            showSymbol(lastRunMark_, "exclamationmark.triangle.fill", 14, orange);
        QPalette palette = lastRunText_->palette();
        // Both outcomes set the colour, so a complete run after an incomplete one turns the text
        // back from orange. PlaceholderText itself is never overwritten in this palette, which is
        // why it can be read again each time.
        palette.setColor(QPalette::WindowText, complete ? palette.color(QPalette::PlaceholderText) : orange);
        lastRunText_->setPalette(palette);
        // Makes the label draw with the role set just above, whichever role it used before.
        lastRunText_->setForegroundRole(QPalette::WindowText);
        lastRun_->setProperty("tone", complete ? QStringLiteral("secondary") : QStringLiteral("orange"));
    }

    // findData gives -1 for a stored text that matches no item, and index -1 leaves the box blank
    // instead of showing a wrong choice. Both day rows are then hidden as well, and the setting
    // stays as it is.
    frequency_->setCurrentIndex(frequency_->findData(QString::fromStdString(settings.cleanupFrequency)));
    weekdayRow_->setHidden(settings.cleanupFrequency != "weekly");
    // The cast makes the value the same type as the item data. A stored 2 finds tag 2, Wednesday;
    // a number outside 0 to 6 leaves the box blank.
    weekday_->setCurrentIndex(weekday_->findData(static_cast<int>(settings.cleanupDayOfWeek)));
    monthRow_->setHidden(settings.cleanupFrequency != "monthly");
    // Shows the stored number unchanged, so an imported 31 reads as 31 although the stepper's
    // range ends at 28.
    dayOfMonth_->setText(tr("Day of Month: %1").arg(settings.cleanupDayOfMonth));
    dayStepper_->refresh();

    // Decoded once for the whole list. An empty set unchecks every box and brings up the warning.
    const std::set<std::string> selection = CleanupTargetSelection::decode(settings.cleanupTargetPaths);
    for (QCheckBox* toggle : locations_)
        toggle->setChecked(selection.count(toggle->property("path").toString().toStdString()) > 0);
    noLocationWarning_->setHidden(!selection.empty());

    const auto& imported = dependencies_.viewModel.pulseKiteImportDate();
    importFooter_->setHidden(!imported);
    if (imported) {
        // The cast drops fractions of a second. fromSecsSinceEpoch gives local time, so the footer
        // names the calendar day in the user's time zone.
        const QDate date =
            QDateTime::fromSecsSinceEpoch(static_cast<qint64>(imported->secondsSince1970)).date();
        importFooter_->setText(
            tr("Imported from PulseKite on %1.")
                .arg(dependencies_.systemLocale.toString(date, QStringLiteral("d MMM yyyy"))));
    }
}

} // namespace corvella
