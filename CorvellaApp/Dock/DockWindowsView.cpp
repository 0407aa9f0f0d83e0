/*
 * Builds the settings page once, then redraws it from current state whenever something it depends
 * on changes. A user's action on a control goes through the settings source or asks for a
 * permission, and the change signals lead back to render. There the settings, permissions, Stage
 * Manager state and Dock controller state are passed to the pure function visibility, whose result
 * decides which rows are shown or enabled. Widgets are created without text; retranslate fills
 * them in and relies on the order in which the picker items were added.
 */
#include "CorvellaApp/Dock/DockWindowsView.h"

#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace corvella {

namespace {

// The vertical layout installed here is what addRow later casts to, so a box for addRow has to
// come from this helper.
QGroupBox* section(const char* name, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(box);
    return box;
}

// The cast is unchecked: a box with no layout or another kind of layout would break here.
void addRow(QGroupBox* box, QWidget* row) {
    static_cast<QVBoxLayout*>(box->layout())->addWidget(row);
}

// The label starts empty because its text comes from retranslate, which must also be extended when
// a caption is added.
QLabel* caption(const char* name, QWidget* parent) {
    QLabel* label = makeCaptionLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

const QColor orange(255, 149, 0);

} // namespace

// Depends on its arguments alone, so each combination can be checked without widgets. For a
// watchable Dock with the Dock click on, at most one of three notices applies: no accessibility
// but grantable gives dockAccessibilityNotice, no accessibility and not grantable gives
// dockDesktopNotice, and accessibility with dockUnavailable gives dockUnavailableNotice. The Stage
// Manager notice is independent and can stand beside any of them. scopeCaption follows the chosen
// scope even while the switcher is off.
DockWindowsView::Visibility DockWindowsView::visibility(const AppSettings& settings, bool accessibility,
                                                        bool screenRecording, bool stageManager,
                                                        bool dockUnavailable, bool grantable, bool shortcutHeld,
                                                        bool dockWatchable) {
    const bool dock = settings.dockClickEnabled;
    const bool switcher = settings.switcherEnabled;
    Visibility shown{
        .dockPickerEnabled = dock,
        .stageManagerNotice = dock && stageManager,
        .dockAccessibilityNotice = dock && !accessibility && grantable,
        .dockUnavailableNotice = dock && accessibility && dockUnavailable,
        .switcherControlsEnabled = switcher,
        .scopeCaption = settings.switcherScope == SwitcherScope::currentDesktop,
        .switcherAccessibilityNotice = switcher && !accessibility && grantable,
        .screenRecordingNotice = switcher && settings.switcherThumbnails && !screenRecording && grantable,
        .dockDesktopNotice = dock && !accessibility && !grantable,
        .switcherDesktopNotice = switcher && !accessibility && !grantable,
        .switcherShortcutHeldNotice = switcher && accessibility && shortcutHeld,
    };
    // This block has to run after the initializer because it overrides values computed there. The
    // switcher's fields are left alone, since an unwatchable Dock says nothing about the switcher.
    if (!dockWatchable) {
        // Nothing set or granted would make it work: the one reason stands, asking for nothing.
        shown.dockPickerEnabled = false;
        // Without these resets two explanations could show together. With the Dock click on, no
        // accessibility and nothing grantable, dockDesktopNotice is already true and would stand
        // next to dockUnavailableNotice.
        shown.stageManagerNotice = false;
        shown.dockAccessibilityNotice = false;
        shown.dockDesktopNotice = false;
        shown.dockUnavailableNotice = true;
        shown.dockCannotWork = true;
    }
    return shown;
}

// The order matters: all widgets first, then the connections, then the texts, then the first
// render, which touches nearly every widget and would meet uninitialized pointers if it ran
// earlier. The four references are kept for the life of the page, so their objects must outlive
// it. Only dockClick may be null.
DockWindowsView::DockWindowsView(SettingsSource& viewModel, Permissions& permissions,
                                 StageManager& stageManager, host::Workspace& workspace,
                                 DockClickController* dockClick, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), permissions_(permissions), stageManager_(stageManager),
      workspace_(workspace), dockClick_(dockClick) {
    setObjectName(QStringLiteral("dockWindowsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dockWindowsScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll);
    auto* sections = new QWidget(scroll);
    sections->setObjectName(QStringLiteral("dockWindowsSections"));
    auto* column = new QVBoxLayout(sections);

    dockSection_ = section("dockSection", sections);
    dockClickToggle_ = new QCheckBox(dockSection_);
    dockClickToggle_->setObjectName(QStringLiteral("dockClickToggle"));
    addRow(dockSection_, dockClickToggle_);
    addRow(dockSection_, pickerRow("dockActionRow", dockActionLabel_, dockAction_, dockSection_));
    dockAction_->setObjectName(QStringLiteral("dockActionPicker"));
    // Each item carries its enum value as data, so saving and selecting don't depend on position.
    // The texts do: retranslate writes index 0 and index 1, so a new or moved item needs the same
    // change there.
    dockAction_->addItem(QString(), static_cast<int>(DockClickPreference::minimize));
    dockAction_->addItem(QString(), static_cast<int>(DockClickPreference::hide));
    dockCaption_ = caption("dockCaption", dockSection_);
    addRow(dockSection_, dockCaption_);
    // Null for the button argument makes a notice without an Allow button, for conditions that no
    // permission request would change.
    stageManagerNotice_ = noticeRow("stageManagerNotice", stageManagerText_, nullptr, dockSection_);
    addRow(dockSection_, stageManagerNotice_);
    dockAccessibilityNotice_ =
        noticeRow("dockAccessibilityNotice", dockAccessibilityText_, &dockAccessibilityAllow_, dockSection_);
    addRow(dockSection_, dockAccessibilityNotice_);
    dockUnavailableNotice_ = noticeRow("dockUnavailableNotice", dockUnavailableText_, nullptr, dockSection_);
    addRow(dockSection_, dockUnavailableNotice_);
    dockDesktopNotice_ = noticeRow("dockDesktopNotice", dockDesktopText_, nullptr, dockSection_);
    addRow(dockSection_, dockDesktopNotice_);
    column->addWidget(dockSection_);

    excludedSection_ = section("dockExcludedSection", sections);
    // The list holds no reference to the settings source; it reads and writes through these two
    // callbacks. The inner lambda captures identifiers by reference, so it relies on update
    // running it before returning.
    excludedApps_ = new ExcludedAppsList(
        workspace_, [this] { return viewModel_.settings().dockClickExcludedApps; },
        [this](const ExcludedAppsList::Identifiers& identifiers) {
            viewModel_.update(
                [&identifiers](AppSettings& settings) { settings.dockClickExcludedApps = identifiers; });
        },
        excludedSection_);
    excludedApps_->setObjectName(QStringLiteral("dockExcludedAppsList"));
    addRow(excludedSection_, excludedApps_);
    column->addWidget(excludedSection_);

    switcherSection_ = section("switcherSection", sections);
    switcherToggle_ = new QCheckBox(switcherSection_);
    switcherToggle_->setObjectName(QStringLiteral("switcherToggle"));
    addRow(switcherSection_, switcherToggle_);
    addRow(switcherSection_, pickerRow("switcherShortcutRow", shortcutLabel_, shortcut_, switcherSection_));
    shortcut_->setObjectName(QStringLiteral("switcherShortcutPicker"));
    // The same rule as for the Dock action picker applies here and to the scope picker below: the
    // data identifies the choice, while the position only has to match retranslate.
    shortcut_->addItem(QString(), static_cast<int>(SwitcherShortcut::commandTab));
    shortcut_->addItem(QString(), static_cast<int>(SwitcherShortcut::optionTab));
    shortcutHeldNotice_ = noticeRow("switcherShortcutHeldNotice", shortcutHeldText_, nullptr, switcherSection_);
    addRow(switcherSection_, shortcutHeldNotice_);
    addRow(switcherSection_, pickerRow("switcherScopeRow", scopeLabel_, scope_, switcherSection_));
    scope_->setObjectName(QStringLiteral("switcherScopePicker"));
    scope_->addItem(QString(), static_cast<int>(SwitcherScope::allDesktops));
    scope_->addItem(QString(), static_cast<int>(SwitcherScope::currentDesktop));
    scopeCaption_ = caption("switcherScopeCaption", switcherSection_);
    addRow(switcherSection_, scopeCaption_);
    thumbnailsToggle_ = new QCheckBox(switcherSection_);
    thumbnailsToggle_->setObjectName(QStringLiteral("switcherThumbnailsToggle"));
    addRow(switcherSection_, thumbnailsToggle_);
    switcherCaption_ = caption("switcherCaption", switcherSection_);
    addRow(switcherSection_, switcherCaption_);
    switcherAccessibilityNotice_ = noticeRow("switcherAccessibilityNotice", switcherAccessibilityText_,
                                             &switcherAccessibilityAllow_, switcherSection_);
    addRow(switcherSection_, switcherAccessibilityNotice_);
    switcherDesktopNotice_ = noticeRow("switcherDesktopNotice", switcherDesktopText_, nullptr, switcherSection_);
    addRow(switcherSection_, switcherDesktopNotice_);
    screenRecordingNotice_ =
        noticeRow("screenRecordingNotice", screenRecordingText_, &screenRecordingAllow_, switcherSection_);
    addRow(switcherSection_, screenRecordingNotice_);
    column->addWidget(switcherSection_);
    column->addStretch(1);
    // The container is handed over once its column is filled, and the scroll area owns it from
    // then on.
    scroll->setWidget(sections);

    // QCheckBox::toggled also fires when code changes the state, not only on a click. That is why
    // render blocks signals on the three check boxes before setting them.
    connect(dockClickToggle_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.dockClickEnabled = on; });
    });
    // QComboBox::activated fires only for a choice made by the user, so render can select an item
    // without writing the settings. The enum value is read back from the item's data rather than
    // derived from the index.
    connect(dockAction_, &QComboBox::activated, this, [this](int index) {
        const auto preference = static_cast<DockClickPreference>(dockAction_->itemData(index).toInt());
        viewModel_.update([preference](AppSettings& settings) { settings.dockClickAction = preference; });
    });
    connect(switcherToggle_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.switcherEnabled = on; });
    });
    connect(shortcut_, &QComboBox::activated, this, [this](int index) {
        const auto shortcut = static_cast<SwitcherShortcut>(shortcut_->itemData(index).toInt());
        viewModel_.update([shortcut](AppSettings& settings) { settings.switcherShortcut = shortcut; });
    });
    connect(scope_, &QComboBox::activated, this, [this](int index) {
        const auto scope = static_cast<SwitcherScope>(scope_->itemData(index).toInt());
        viewModel_.update([scope](AppSettings& settings) { settings.switcherScope = scope; });
    });
    connect(thumbnailsToggle_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.switcherThumbnails = on; });
    });
    // Both features need the same permission, so either button sends the same request. The page
    // doesn't update here; it waits for accessibilityChanged.
    for (QPushButton* allow : {dockAccessibilityAllow_, switcherAccessibilityAllow_})
        connect(allow, &QPushButton::clicked, this, [this] { permissions_.requestAccessibility(); });
    connect(screenRecordingAllow_, &QPushButton::clicked, this,
            [this] { permissions_.requestScreenRecording(); });

    // Each of these signals leads to a full render instead of an update of single rows, because
    // one input can affect several notices and controls. A new input to visibility needs its own
    // connection here or a setter that calls render.
    connect(&viewModel_, &SettingsSource::settingsChanged, this, &DockWindowsView::render);
    connect(&permissions_, &Permissions::accessibilityChanged, this, &DockWindowsView::render);
    connect(&permissions_, &Permissions::screenRecordingChanged, this, &DockWindowsView::render);
    connect(&stageManager_, &StageManager::isOnChanged, this, &DockWindowsView::render);
    // The page also works without a controller, and connecting from a null sender would only
    // produce a Qt warning.
    if (dockClick_)
        connect(dockClick_, &DockClickController::isUnavailableChanged, this, &DockWindowsView::render);

    // Texts must be in place before the first render, since render copies the text of
    // dockDesktopText_ into the switcher's notice.
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    render();
}

// Makes a warning symbol with a text and, if allow is not null, a button at the end of the row.
// The created label and button are returned through the out parameters so that retranslate and the
// connections can reach them. The button's object name is the row's name plus "Allow", for example
// "dockAccessibilityNoticeAllow".
QWidget* DockWindowsView::noticeRow(const char* name, QLabel*& text, QPushButton** allow, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* note =
        SettingsRowParts::symbolNote("exclamationmark.triangle.fill", QString(), orange, row, &text);
    // The note takes all the spare width, which keeps the button at the trailing edge at its
    // natural size.
    layout->addWidget(note, 1, Qt::AlignVCenter);
    if (allow) {
        *allow = new QPushButton(row);
        (*allow)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Allow"));
        layout->addWidget(*allow, 0, Qt::AlignVCenter);
    }
    return row;
}

// Sets both out parameters, so label and picker are valid only after this call; the constructor
// adds the items afterwards. The stretch between them pushes the picker to the trailing edge.
QWidget* DockWindowsView::pickerRow(const char* name, QLabel*& label, QComboBox*& picker, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(row);
    picker = new QComboBox(row);
    // The page scrolls, so a wheel turn passing over an unfocused picker must not change its
    // choice.
    SettingsRowParts::ignoreWheelUnlessFocused(picker);
    label->setBuddy(picker);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(picker);
    return row;
}

// Only replaces texts and keeps selections and stored values, so it can run any number of times.
// All pickers must already hold their two items, because setItemText ignores an index that doesn't
// exist.
void DockWindowsView::retranslate() {
    dockSection_->setTitle(tr("Dock"));
    dockClickToggle_->setText(tr("Click a Dock icon to minimize the app in front"));
    dockActionLabel_->setText(tr("A click on the app in front"));
    // Index 0 is minimize and index 1 is hide, as added in the constructor.
    dockAction_->setItemText(0, tr("Minimizes its windows"));
    dockAction_->setItemText(1, tr("Hides the app"));
    dockCaption_->setText(tr("Click the icon again to bring every window back."));
    stageManagerText_->setText(
        tr("Stage Manager is on, so Dock clicks are left to the system: it doesn't let other apps minimize "
           "windows. Turn Stage Manager off in Control Center to use this."));
    dockAccessibilityText_->setText(tr("This needs the Accessibility permission."));
    dockUnavailableText_->setText(
        tr("This desktop doesn't let apps watch clicks on its Dock, so Dock clicks can't be used here."));

    excludedSection_->setTitle(tr("Apps That Keep the Usual Dock Click"));

    switcherSection_->setTitle(tr("Window Switcher"));
    switcherToggle_->setText(tr("Show every window when switching"));
    shortcutLabel_->setText(tr("Shortcut"));
    shortcut_->setItemText(0, tr("Alt+Tab, instead of the desktop's app switcher"));
    shortcut_->setItemText(1, tr("Super+Tab, keeping Alt+Tab as it is"));
    scopeLabel_->setText(tr("Show windows from"));
    scope_->setItemText(0, tr("All desktops"));
    scope_->setItemText(1, tr("The current desktop only"));
    scopeCaption_->setText(
        tr("The desktop on each display counts. Full-screen apps and apps with no window open "
           "are listed from every desktop."));
    thumbnailsToggle_->setText(tr("Window pictures"));
    switcherCaption_->setText(tr(
        "Hold the modifier and press Tab to step through the windows, most recent first; Shift steps back, "
        "Esc cancels, letting go switches. A quick press goes back to the previous window."));
    switcherAccessibilityText_->setText(tr("This needs the Accessibility permission."));
    screenRecordingText_->setText(
        tr("Window pictures need the Screen Recording permission; until then the switcher shows app icons."));
    for (QPushButton* allow : {dockAccessibilityAllow_, switcherAccessibilityAllow_, screenRecordingAllow_})
        allow->setText(tr("Allow…"));
    for (QLabel* text : {dockDesktopText_, switcherDesktopText_})
        text->setText(tr("This desktop doesn't let apps reach other apps' windows and keys, so this can't be "
                         "used here."));
    // This text depends on the chosen shortcut as well as the language, so it lives in its own
    // method, which render calls too.
    renderShortcutHeldText();
}

// Any value other than optionTab gets the Alt+Tab wording, which suggests the other shortcut. With
// Super+Tab already chosen, no alternative is offered.
void DockWindowsView::renderShortcutHeldText() {
    shortcutHeldText_->setText(
        viewModel_.settings().switcherShortcut == SwitcherShortcut::optionTab
            ? tr("The window manager holds Super+Tab itself, so the switcher is off.")
            : tr("The window manager holds Alt+Tab itself, so the switcher is off. Choose Super+Tab to use "
                 "the switcher."));
}

// An unchanged value returns early and saves a full render. The flag alone doesn't show the
// notice: visibility also requires the switcher to be on and accessibility to be granted.
void DockWindowsView::setSwitcherShortcutHeld(bool held) {
    if (held == switcherShortcutHeld_)
        return;
    switcherShortcutHeld_ = held;
    render();
}

// Renders without waiting for isOnChanged, so the page is brought up to date on each showing even
// when the refresh reports no change.
void DockWindowsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    stageManager_.refresh();
    render();
}

// Brings every state-dependent widget in line with the current inputs. It works from no earlier
// result, so calling it repeatedly or from several signals is fine.
void DockWindowsView::render() {
    const AppSettings& settings = viewModel_.settings();
    // A missing controller counts as not unavailable and as watchable, so neither
    // dockUnavailableNotice nor dockCannotWork can come from its absence.
    const Visibility shown =
        visibility(settings, permissions_.accessibility(), permissions_.screenRecording(), stageManager_.isOn(),
                   dockClick_ && dockClick_->isUnavailable(), permissions_.userCanGrant(), switcherShortcutHeld_,
                   !dockClick_ || dockClick_->canWatchDock());
    {
        // Without the blockers setChecked would emit toggled and write the displayed state back to
        // the settings, which could start another render from inside this one. The inner braces
        // end the blocking as soon as the boxes are set.
        const QSignalBlocker blockDock(dockClickToggle_);
        const QSignalBlocker blockSwitcher(switcherToggle_);
        const QSignalBlocker blockThumbnails(thumbnailsToggle_);
        // Display and stored value can differ here. If dockClickEnabled is true but the Dock can't
        // be watched, the box shows off while the setting stays true; the blocker above keeps that
        // false from being saved.
        dockClickToggle_->setChecked(settings.dockClickEnabled && !shown.dockCannotWork);
        switcherToggle_->setChecked(settings.switcherEnabled);
        thumbnailsToggle_->setChecked(settings.switcherThumbnails);
    }
    // findData returns -1 for a value that no item carries, which leaves the picker with nothing
    // selected. The cast to int matches the type the constructor stored.
    dockAction_->setCurrentIndex(dockAction_->findData(static_cast<int>(settings.dockClickAction)));
    shortcut_->setCurrentIndex(shortcut_->findData(static_cast<int>(settings.switcherShortcut)));
    scope_->setCurrentIndex(scope_->findData(static_cast<int>(settings.switcherScope)));

    // The toggle and the list of excluded apps are disabled only when the Dock click can't work at
    // all. The action picker is stricter and also needs the Dock click to be on.
    dockClickToggle_->setEnabled(!shown.dockCannotWork);
    excludedSection_->setEnabled(!shown.dockCannotWork);
    dockAction_->setEnabled(shown.dockPickerEnabled);
    dockActionLabel_->setEnabled(shown.dockPickerEnabled);
    stageManagerNotice_->setVisible(shown.stageManagerNotice);
    dockAccessibilityNotice_->setVisible(shown.dockAccessibilityNotice);
    dockUnavailableNotice_->setVisible(shown.dockUnavailableNotice);
    dockDesktopNotice_->setVisible(shown.dockDesktopNotice);
    switcherDesktopNotice_->setVisible(shown.switcherDesktopNotice);
    // The Dock click has no Dock to watch whatever is set up; the switcher comes with the login.
    switcherDesktopText_->setText(permissions_.windowAccessWaitsForLogin() ? Permissions::loginToFinishText()
                                                                           : dockDesktopText_->text());
    // Changing the shortcut in the settings changes the wording, so the text is renewed before the
    // notice is shown.
    renderShortcutHeldText();
    shortcutHeldNotice_->setVisible(shown.switcherShortcutHeldNotice);
    // switcherToggle_ is left out on purpose: if it were disabled along with the rest, the
    // switcher could not be turned on again. The element type is spelled out because the list
    // mixes widget classes.
    for (QWidget* control :
         std::initializer_list<QWidget*>{shortcut_, shortcutLabel_, scope_, scopeLabel_, thumbnailsToggle_})
        control->setEnabled(shown.switcherControlsEnabled);
    scopeCaption_->setVisible(shown.scopeCaption);
    switcherAccessibilityNotice_->setVisible(shown.switcherAccessibilityNotice);
    screenRecordingNotice_->setVisible(shown.screenRecordingNotice);
    // Settings can also change from outside this page, so the list is reloaded on each render as
    // well.
    excludedApps_->reload();
}

} // namespace corvella
