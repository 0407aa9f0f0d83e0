/*
 * Builds a scrolling settings page once, in the constructor, and afterwards only refreshes the
 * widgets it made. Two passes do the refreshing: `retranslate` writes the texts at construction
 * and on a language change, and `render` copies the stored settings into the controls. A user's
 * change goes the other way, through a lambda that updates one field of the settings model, whose
 * change signal leads back to `render`. The section builders must run before either pass, because
 * both use the widget pointers the builders assign. Shortcut rows are made in two steps: an empty
 * holder while the section is built, then a recorder placed in it by each `retranslate`.
 */
#include "CorvellaApp/Tools/ToolsView.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopToolsSection.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/ContrastSection.h"
#include "CorvellaApp/ColorPicker/PalettesSection.h"
#include "CorvellaApp/Extract/ExtractSection.h"
#include "CorvellaApp/KeepAwake/KeepAwakeDurationLabel.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/System/IdleQuitList.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaCore/ColorPicker/ColorFormat.h"
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvella {

namespace {

// A line of explanation inside a section, smaller and dimmer than the controls.
QLabel* note(const char* name, QWidget* parent) {
    // The label starts empty; fixed notes get their text in `retranslate`, so that a language
    // change can rewrite them.
    QLabel* label = makeCaptionLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QGroupBox* section(const char* name, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A layout constructed with a widget installs itself on it and is owned by it, so the pointer
    // need not be kept. `addRow` relies on this being a `QVBoxLayout`.
    new QVBoxLayout(box);
    return box;
}

// A row that is absent (a shortcut row without a hot-key manager) leaves no gap.
void addRow(QGroupBox* box, QWidget* row) {
    // The cast is unchecked, so `box` must come from `section`, which gives it a vertical layout.
    if (row)
        static_cast<QVBoxLayout*>(box->layout())->addWidget(row);
}

} // namespace

// Builds the list afresh on each call so the titles can follow the current language. The order is
// that of `KeepAwakePolicy::durations`, and `retranslate` depends on it staying the same between
// calls because it matches texts to entries by position.
std::vector<ToolsView::Option> ToolsView::sessionLengthOptions() {
    std::vector<Option> options;
    for (const std::int64_t minutes : KeepAwakePolicy::durations)
        options.emplace_back(minutes, KeepAwakeDurationLabel::title(minutes));
    return options;
}

// "Never" has to stay first: `retranslate` rewrites only entry 0 from the front of this list. The
// stored value for it is 0.
std::vector<ToolsView::Option> ToolsView::batteryMinimumOptions() {
    // The percentages read the same in every language.
    return {{0, tr("Never")},
            {10, QStringLiteral("10%")},
            {20, QStringLiteral("20%")},
            {30, QStringLiteral("30%")},
            {50, QStringLiteral("50%")}};
}

// Takes the first entry whose stored value matches. Among the battery options, 20 gives index 2,
// while 25 matches nothing and gives no index, which `render` turns into -1.
std::optional<int> ToolsView::optionIndex(const std::vector<Option>& options, std::int64_t value) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].first == value)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// The references and the hot-key pointer are copied out first; `extractDefaults` is the one field
// left in the by-value `dependencies`, to be moved from later.
ToolsView::ToolsView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), viewModel_(dependencies.viewModel), colorPicker_(dependencies.colorPicker),
      permissions_(dependencies.permissions), hotKeys_(dependencies.hotKeys),
      mainQueue_(dependencies.mainQueue), workspace_(dependencies.workspace) {
    setObjectName(QStringLiteral("toolsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("toolsScrollArea"));
    // Lets the column take the width of the viewport instead of staying at its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll);

    auto* sections = new QWidget(scroll);
    sections->setObjectName(QStringLiteral("toolsSections"));
    auto* column = new QVBoxLayout(sections);

    alwaysOnTopSection_ = new AlwaysOnTopToolsSection(permissions_, hotKeys_, mainQueue_, sections);
    column->addWidget(alwaysOnTopSection_);
    // The builders create their boxes as children of the page; adding a box to `column` reparents
    // it to `sections`, so it scrolls with the rest.
    colorPickerSection_ = makeColorPickerSection();
    column->addWidget(colorPickerSection_);
    column->addWidget(new PalettesSection(colorPicker_, sections));
    column->addWidget(new ContrastSection(colorPicker_, sections));
    dropZoneSection_ = makeDropZoneSection();
    column->addWidget(dropZoneSection_);
    // The defaults are moved out of the constructor's own copy of the dependencies, so nothing
    // after this line may read them.
    column->addWidget(new ExtractSection(viewModel_, std::move(dependencies.extractDefaults), sections));
    keepAwakeSection_ = makeKeepAwakeSection();
    column->addWidget(keepAwakeSection_);
    keepAwakeAppsSection_ = makeKeepAwakeAppsSection();
    column->addWidget(keepAwakeAppsSection_);
    quitUnusedAppsSection_ = makeQuitUnusedAppsSection();
    column->addWidget(quitUnusedAppsSection_);
    // The stretch takes up spare height, which keeps the sections at the top when the window is
    // taller than they are.
    column->addStretch(1);
    // The scroll area takes ownership of the column widget here, after its layout has been
    // installed and filled.
    scroll->setWidget(sections);

    // `activated` fires only for a choice made by the user, not for `setCurrentIndex`. That is why
    // `render` can set the pickers without blocking their signals and without writing back to the
    // settings.
    connect(copyAs_, &QComboBox::activated, this, [this](int index) {
        const auto format = static_cast<ColorFormat>(copyAs_->itemData(index).toInt());
        viewModel_.update([format](AppSettings& settings) { settings.colorPickerFormat = format; });
    });
    connect(clearRecent_, &QPushButton::clicked, this, [this] { colorPicker_.clearRecent(); });
    // `toggled` also fires when code changes the state, unlike the pickers' `activated`; `render`
    // therefore blocks the check boxes' signals while it sets them.
    connect(dropZoneShake_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.dropZoneShake = on; });
    });
    connect(dropZoneTopEdge_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.dropZoneTopEdge = on; });
    });
    connect(sessionLength_, &QComboBox::activated, this, [this](int index) {
        // The minutes come from the entry's data, not its text, so the stored value doesn't depend
        // on the language.
        const auto minutes = sessionLength_->itemData(index).toLongLong();
        viewModel_.update([minutes](AppSettings& settings) { settings.keepAwakeMinutes = minutes; });
    });
    connect(displaySleep_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.keepAwakeAllowDisplaySleep = on; });
    });
    connect(batteryMinimum_, &QComboBox::activated, this, [this](int index) {
        const auto percent = batteryMinimum_->itemData(index).toLongLong();
        viewModel_.update(
            [percent](AppSettings& settings) { settings.keepAwakeBatteryMinimumPercent = percent; });
    });
    // Changes made elsewhere arrive the same way as those made on this page, so the controls
    // follow the model whatever the source.
    connect(&viewModel_, &SettingsSource::settingsChanged, this, &ToolsView::render);
    // The picked colors are not part of the settings; this signal is what updates the visibility
    // of the clear button's row.
    connect(&colorPicker_, &ColorPickerController::historyChanged, this, &ToolsView::render);

    // The first call is made by hand: it supplies the initial texts and creates the first shortcut
    // recorders. It must follow the section builders, whose widgets and recorder slots it goes
    // through.
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    render();
}

QGroupBox* ToolsView::makeColorPickerSection() {
    QGroupBox* box = section("toolsColorPickerSection", this);
    // `pickerRow` assigns `copyAsLabel_` and `copyAs_` through its reference parameters, so
    // neither may be used before this call.
    addRow(box, pickerRow("toolsCopyAsRow", copyAsLabel_, copyAs_, box));
    copyAs_->setObjectName(QStringLiteral("toolsCopyAsPicker"));
    // The format names read the same in every language.
    for (const ColorFormat format : allCases<ColorFormat>())
        copyAs_->addItem(QString::fromUtf8(colorFormatLabel(format).data()), static_cast<int>(format));
    // `QT_TR_NOOP` only marks the literal for translation; the untranslated text is stored in the
    // slot and goes through `tr` when the recorder is made.
    addRow(box, recorderSlot(QT_TR_NOOP("Pick a color"), HotKeyAction::pickColor, box));
    colorPickerNote_ = note("toolsColorPickerNote", box);
    addRow(box, colorPickerNote_);

    // The button sits in a widget of its own so that `render` can hide the whole row, and the
    // section's layout then closes up the space.
    clearRecentRow_ = new QWidget(box);
    clearRecentRow_->setObjectName(QStringLiteral("toolsClearRecentRow"));
    auto* clearLayout = new QHBoxLayout(clearRecentRow_);
    clearLayout->setContentsMargins(0, 0, 0, 0);
    clearLayout->addStretch(1);
    clearRecent_ = new QPushButton(clearRecentRow_);
    clearRecent_->setObjectName(QStringLiteral("toolsClearRecentButton"));
    clearLayout->addWidget(clearRecent_);
    addRow(box, clearRecentRow_);
    return box;
}

QGroupBox* ToolsView::makeDropZoneSection() {
    QGroupBox* box = section("toolsDropZoneSection", this);
    dropZoneShake_ = new QCheckBox(box);
    dropZoneShake_->setObjectName(QStringLiteral("toolsDropZoneShakeToggle"));
    addRow(box, dropZoneShake_);
    dropZoneTopEdge_ = new QCheckBox(box);
    dropZoneTopEdge_->setObjectName(QStringLiteral("toolsDropZoneTopEdgeToggle"));
    addRow(box, dropZoneTopEdge_);
    dropZoneTopEdgeNote_ = note("toolsDropZoneTopEdgeNote", box);
    addRow(box, dropZoneTopEdgeNote_);
    dropZoneDragsUnseenNote_ = note("toolsDropZoneDragsUnseenNote", box);
    // Hidden until `setDropZoneSeesDrags` is called with false, so the warning doesn't show before
    // the answer is known.
    dropZoneDragsUnseenNote_->setVisible(false);
    addRow(box, dropZoneDragsUnseenNote_);
    addRow(box, recorderSlot(QT_TR_NOOP("Show or hide the Drop Zone"), HotKeyAction::dropZone, box));
    dropZoneNote_ = note("toolsDropZoneNote", box);
    addRow(box, dropZoneNote_);
    // Drags in other apps reach Corvella on this desktop only once the login has finished the setup.
    dropZoneLoginNote_ = note("toolsDropZoneLoginNote", box);
    addRow(box, dropZoneLoginNote_);
    return box;
}

QGroupBox* ToolsView::makeKeepAwakeSection() {
    QGroupBox* box = section("toolsKeepAwakeSection", this);
    addRow(box, pickerRow("toolsSessionLengthRow", sessionLengthLabel_, sessionLength_, box));
    sessionLength_->setObjectName(QStringLiteral("toolsSessionLengthPicker"));
    // The values are stored as `qlonglong`, matching the `toLongLong` with which the change
    // handler reads them back.
    for (const auto& [minutes, text] : sessionLengthOptions())
        sessionLength_->addItem(text, QVariant::fromValue<qlonglong>(minutes));
    displaySleep_ = new QCheckBox(box);
    displaySleep_->setObjectName(QStringLiteral("toolsDisplaySleepToggle"));
    addRow(box, displaySleep_);
    displaySleepNote_ = note("toolsDisplaySleepNote", box);
    addRow(box, displaySleepNote_);
    addRow(box, pickerRow("toolsBatteryMinimumRow", batteryMinimumLabel_, batteryMinimum_, box));
    batteryMinimum_->setObjectName(QStringLiteral("toolsBatteryMinimumPicker"));
    // Each entry carries its percentage as data: choosing "20%" stores 20, and choosing "Never"
    // stores 0.
    for (const auto& [percent, text] : batteryMinimumOptions())
        batteryMinimum_->addItem(text, QVariant::fromValue<qlonglong>(percent));
    addRow(box, recorderSlot(QT_TR_NOOP("Turn Keep Awake on or off"), HotKeyAction::keepAwake, box));
    keepAwakeNote_ = note("toolsKeepAwakeNote", box);
    addRow(box, keepAwakeNote_);
    return box;
}

QGroupBox* ToolsView::makeKeepAwakeAppsSection() {
    QGroupBox* box = section("toolsKeepAwakeAppsSection", this);
    // The list reaches the settings through two callbacks, one that reads the current identifiers
    // and one that stores new ones. `render` calls its `reload` when the settings change.
    keepAwakeApps_ = new ExcludedAppsList(
        workspace_, [this] { return viewModel_.settings().keepAwakeApps; },
        [this](const ExcludedAppsList::Identifiers& identifiers) {
            // The stored list is replaced as a whole by the one handed over, not merged with it.
            viewModel_.update(
                [&identifiers](AppSettings& settings) { settings.keepAwakeApps = identifiers; });
        },
        box);
    keepAwakeApps_->setObjectName(QStringLiteral("toolsKeepAwakeAppsList"));
    addRow(box, keepAwakeApps_);
    keepAwakeAppsNote_ = note("toolsKeepAwakeAppsNote", box);
    addRow(box, keepAwakeAppsNote_);
    return box;
}

QGroupBox* ToolsView::makeQuitUnusedAppsSection() {
    QGroupBox* box = section("toolsQuitUnusedAppsSection", this);
    // Wired like the keep-awake application list, but what it reads and stores is the set of rules
    // in `quitIdleApps`.
    idleQuitList_ = new IdleQuitList(
        workspace_, [this] { return viewModel_.settings().quitIdleApps; },
        [this](const IdleQuitList::Rules& rules) {
            viewModel_.update([&rules](AppSettings& settings) { settings.quitIdleApps = rules; });
        },
        box);
    idleQuitList_->setObjectName(QStringLiteral("toolsIdleQuitList"));
    addRow(box, idleQuitList_);
    quitUnusedAppsNote_ = note("toolsQuitUnusedAppsNote", box);
    addRow(box, quitUnusedAppsNote_);
    idleQuitUnavailableNote_ = note("toolsIdleQuitUnavailableNote", box);
    // Hidden until `setIdleQuitAvailable` reports that idle quitting can't run here.
    idleQuitUnavailableNote_->setVisible(false);
    addRow(box, idleQuitUnavailableNote_);
    return box;
}

// The note explains an absence, so its visibility is the inverse of the argument. The list itself
// stays usable either way.
void ToolsView::setIdleQuitAvailable(bool available) {
    idleQuitUnavailableNote_->setVisible(!available);
}

void ToolsView::setDropZoneSeesDrags(bool seen) {
    dropZoneDragsUnseenNote_->setVisible(!seen);
}

// The pinning section owns this wording, so the answer is only passed on.
void ToolsView::setWindowManagerKeepsPinsAbove(bool keeps) {
    alwaysOnTopSection_->setWindowManagerKeepsAbove(keeps);
}

// Returns the row and hands back its two inner widgets through `label` and `picker`, overwriting
// whatever those pointers held. The row owns both. The caller fills the picker, and `retranslate`
// sets the label's text.
QWidget* ToolsView::pickerRow(const char* name, QLabel*& label, QComboBox*& picker, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(row);
    picker = new QComboBox(row);
    // As its buddy, the picker gets the keyboard focus when a mnemonic in the label is used.
    label->setBuddy(picker);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(picker);
    return row;
}

// Makes only the empty place for a recorder and notes it in `recorders_`; `fillRecorder` puts the
// recorder in. A null result is meant to be passed to `addRow`, which skips it.
QWidget* ToolsView::recorderSlot(const char* title, HotKeyAction action, QWidget* parent) {
    // Without a manager there is nothing to record: the row is left out and the next moves up.
    if (!hotKeys_)
        return nullptr;
    auto* holder = new QWidget(parent);
    holder->setObjectName(
        QStringLiteral("toolsShortcutRow_%1").arg(QString::fromUtf8(toString(action).data())));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the pointer to the title is kept, so it must point to text that outlives the page, as
    // the string literals passed here do.
    recorders_.push_back({holder, title, action});
    return holder;
}

// Safe to repeat: it empties the holder before filling it, so a slot never ends up with two
// recorders.
void ToolsView::fillRecorder(RecorderSlot& slot) {
    // A recorder takes its title once: a new language gets a new recorder.
    for (auto* old : slot.holder->findChildren<HotKeyRecorderView*>(Qt::FindDirectChildrenOnly))
        delete old;
    // `hotKeys_` is a `QPointer` and turns null if the manager is destroyed, even after the slots
    // were made. The holder then stays empty, since a recorder needs a manager to refer to.
    if (!hotKeys_)
        return;
    auto* recorder = new HotKeyRecorderView(tr(slot.title), slot.action, *hotKeys_, mainQueue_, slot.holder);
    slot.holder->layout()->addWidget(recorder);
}

// Sets the texts in place on widgets that already exist, so choices and signal connections survive
// a language change. A new fixed text belongs here and not in the section builders, which run only
// once.
void ToolsView::retranslate() {
    colorPickerSection_->setTitle(tr("Color Picker"));
    copyAsLabel_->setText(tr("Copy as"));
    // Only a picker that tells Shift can go on picking; the desktop's own takes one color a run.
    colorPickerNote_->setText(
        colorPicker_.keepsPickingWithShift()
            ? tr("The color under the pointer is converted to sRGB, the color space of the web and of most "
                 "code, so the value matches what the screen shows. Hold Shift as you click to keep picking, "
                 "one color after another. Esc cancels.")
            : tr("The color under the pointer is converted to sRGB, the color space of the web and of most "
                 "code, so the value matches what the screen shows. Each pick takes one color; pick again "
                 "for the next. Esc cancels."));
    clearRecent_->setText(tr("Clear Recent Colors"));

    dropZoneSection_->setTitle(tr("Drop Zone"));
    dropZoneShake_->setText(tr("Shake a file while dragging it"));
    dropZoneTopEdge_->setText(tr("Drag a file to the middle of the screen's top edge"));
    dropZoneTopEdgeNote_->setText(
        tr("Every display works the same way: push the file against the middle of its top edge."));
    dropZoneDragsUnseenNote_->setText(tr(
        "Under Wayland, without Corvella's GNOME Shell extension, Corvella doesn't see drags in other apps, "
        "so shaking a file or taking it to the top edge doesn't show the shelf. The shortcut and the "
        "panel's Show button do."));
    // Dragging out follows the desktop's own rule: Shift turns a copy into a move.
    dropZoneNote_->setText(tr(
        "A shelf above every window that holds files, pictures, links and text while you go to where they "
        "belong. Drag an item out to copy it, or hold Shift to move it, as with any app's files in the file "
        "manager; a moved item leaves the shelf. Files stay where they are until then, and the shelf empties "
        "when Corvella quits."));

    keepAwakeSection_->setTitle(tr("Keep Awake"));
    sessionLengthLabel_->setText(tr("A session lasts"));
    // The entries are renamed by position instead of being cleared and refilled, which keeps both
    // the current choice and the minutes stored with each entry.
    const std::vector<Option> lengths = sessionLengthOptions();
    for (std::size_t i = 0; i < lengths.size(); ++i)
        sessionLength_->setItemText(static_cast<int>(i), lengths[i].second);
    displaySleep_->setText(tr("Let the display sleep"));
    displaySleepNote_->setText(
        tr("Only the computer stays awake: the display still turns off and locks on its usual schedule."));
    batteryMinimumLabel_->setText(tr("Stop on battery at"));
    // Entry 0, "Never", is the only one whose text depends on the language.
    batteryMinimum_->setItemText(0, batteryMinimumOptions().front().second);
    // Which click opens the status icon's menu is the desktop's choice: the text names neither.
    keepAwakeNote_->setText(tr(
        "Start a session from the Tools tab of Corvella's panel, the status icon's menu or the shortcut. "
        "A session ends when you quit Corvella, log out or restart the computer; when Corvella starts "
        "again on its own, as after an update, the session carries on. With the lid closed on battery "
        "and no external display, the computer still sleeps."));

    keepAwakeAppsSection_->setTitle(tr("Apps That Keep the Computer Awake"));
    keepAwakeAppsNote_->setText(
        tr("While one of these apps is open, the computer stays awake, with or without a session."));

    quitUnusedAppsSection_->setTitle(tr("Quit Unused Apps"));
    quitUnusedAppsNote_->setText(tr(
        "When one of these apps hasn't been the app in front for its set time, Corvella quits it the normal "
        "way, as the Dock does: an app with unsaved work asks you first, and Corvella never forces it. The "
        "app in front is never quit."));
    idleQuitUnavailableNote_->setText(
        tr("This desktop doesn't tell Corvella which app is in front, so unused apps aren't quit here."));

    // On the first pass this creates the recorders; on later ones it replaces them so their titles
    // are in the new language.
    for (RecorderSlot& slot : recorders_)
        fillRecorder(slot);
}

void ToolsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Permissions are refreshed before rendering because `render` reads from them whether window
    // access still waits for a login, which may have changed while the page was hidden.
    permissions_.refresh();
    render();
}

// Copies the model into the controls and must not write to it, since it runs in response to the
// model's own change signal. It can be called at any time after construction and as often as
// needed.
void ToolsView::render() {
    const AppSettings& settings = viewModel_.settings();
    // `findData` gives -1 when no entry carries the stored format, and the picker then shows no
    // choice.
    copyAs_->setCurrentIndex(copyAs_->findData(static_cast<int>(settings.colorPickerFormat)));
    // A stored value that no entry offers shows no entry and stays as it is until one is chosen.
    sessionLength_->setCurrentIndex(
        optionIndex(sessionLengthOptions(), settings.keepAwakeMinutes).value_or(-1));
    // A stored 20 selects index 2; a stored 25 has no entry, so `value_or(-1)` leaves the picker
    // blank.
    batteryMinimum_->setCurrentIndex(
        optionIndex(batteryMinimumOptions(), settings.keepAwakeBatteryMinimumPercent).value_or(-1));
    {
        // Without the blocker, a `setChecked` that changes the state would emit `toggled`, whose
        // handler would write to the settings in the middle of rendering them. The braces end the
        // blocking as soon as the box is set.
        const QSignalBlocker block(displaySleep_);
        displaySleep_->setChecked(settings.keepAwakeAllowDisplaySleep);
    }
    {
        // Both boxes are blocked before either is set, so neither handler runs while only one of
        // them matches the model.
        const QSignalBlocker blockShake(dropZoneShake_);
        const QSignalBlocker blockTopEdge(dropZoneTopEdge_);
        dropZoneShake_->setChecked(settings.dropZoneShake);
        dropZoneTopEdge_->setChecked(settings.dropZoneTopEdge);
    }
    dropZoneLoginNote_->setText(Permissions::loginToFinishText());
    dropZoneLoginNote_->setVisible(permissions_.windowAccessWaitsForLogin());
    // Pinned colors are not cleared, so only recent ones call for the button.
    clearRecentRow_->setVisible(!colorPicker_.history().recent.empty());
    // The two application lists read the settings through their own callbacks, so they are told to
    // reload instead of being handed values.
    keepAwakeApps_->reload();
    idleQuitList_->reload();
}

} // namespace corvella
