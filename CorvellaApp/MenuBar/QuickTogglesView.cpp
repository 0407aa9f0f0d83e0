/*
 * Keeps a row of toggle buttons in step with the application's settings and services. The watched
 * signals lead to render, which gathers one set of inputs, asks QuickToggleRules for each button's
 * state and writes it to the button. A click goes the other way: toggle changes the settings or
 * the keep-awake session and leaves the buttons alone, so they follow when a signal brings render
 * round again. The models are not owned and must outlive the view.
 */
#include "CorvellaApp/MenuBar/QuickTogglesView.h"

#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/QuickToggleButton.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>

namespace corvella {

namespace {

// These names stay the same in every language, so a button can be found by its object name
// whatever its caption says.
const char* objectNameOf(QuickToggleKind kind) {
    switch (kind) {
    case QuickToggleKind::dock:
        return "quickToggleDock";
    case QuickToggleKind::switcher:
        return "quickToggleSwitcher";
    case QuickToggleKind::clipboard:
        return "quickToggleClipboard";
    case QuickToggleKind::awake:
        return "quickToggleAwake";
    }
    return "";
}

} // namespace

QuickTogglesView::QuickTogglesView(MenuBarPanelModels models, QWidget* parent)
    : QWidget(parent), models_(models) {
    setObjectName(QStringLiteral("quickToggles"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 8);
    row->setSpacing(6);
    // A button is stored at its place in allQuickToggles, whereas button() looks it up by the
    // enum's number. The two agree only while that list follows the enum's order from 0.
    for (std::size_t index = 0; index < allQuickToggles.size(); ++index) {
        const QuickToggleKind kind = allQuickToggles[index];
        auto* button = new QuickToggleButton(this);
        button->setObjectName(QString::fromLatin1(objectNameOf(kind)));
        // kind is captured by value, since the loop variable is gone when the click comes.
        connect(button, &QAbstractButton::clicked, this, [this, kind] { toggle(kind); });
        row->addWidget(button);
        buttons_[index] = button;
    }
    row->addStretch(1);

    // A value added to inputs needs its signal connected here too, or the buttons would show an
    // old state until something else runs render.
    connect(&models_.settings, &SettingsSource::settingsChanged, this, &QuickTogglesView::render);
    connect(&models_.permissions, &Permissions::accessibilityChanged, this, &QuickTogglesView::render);
    connect(&models_.stageManager, &StageManager::isOnChanged, this, &QuickTogglesView::render);
    connect(&models_.clipboard, &ClipboardStore::failureChanged, this, &QuickTogglesView::render);
    connect(&models_.keepAwake, &KeepAwakeController::sessionChanged, this, &QuickTogglesView::render);
    // The dock and switcher controllers may be null, so each is checked here and again in inputs.
    if (models_.dockClick)
        connect(models_.dockClick, &DockClickController::isUnavailableChanged, this, &QuickTogglesView::render);
    if (models_.switcher)
        connect(models_.switcher, &SwitcherController::shortcutHeldElsewhereChanged, this,
                &QuickTogglesView::render);
    // The buttons have no caption, icon or state before this first pass.
    render();
    followLanguage(*this, [this] { render(); });
}

// Takes one snapshot for a whole render pass, so that the buttons are all judged on the same
// facts.
QuickToggleInputs QuickTogglesView::inputs() const {
    QuickToggleInputs inputs;
    inputs.settings = models_.settings.settings();
    inputs.accessibility = models_.permissions.accessibility();
    inputs.stageManagerOn = models_.stageManager.isOn();
    // Only whether a failure or a session exists is passed on, not its details.
    inputs.clipboardFailure = models_.clipboard.keyFailure().has_value();
    inputs.manualSession = models_.keepAwake.session().has_value();
    inputs.permissionsGrantable = models_.permissions.userCanGrant();
    // A null controller gives false, so its absence alone does not mark the dock as unavailable;
    // the switcher line works the same way.
    inputs.dockUnavailable = models_.dockClick && models_.dockClick->isUnavailable();
    inputs.switcherShortcutHeld = models_.switcher && models_.switcher->shortcutHeldElsewhere();
    return inputs;
}

QuickToggleButton* QuickTogglesView::button(QuickToggleKind kind) const {
    return buttons_[static_cast<std::size_t>(kind)];
}

// Looked up on each render and not stored, so the caption follows the language.
QString QuickTogglesView::title(QuickToggleTitle title) {
    switch (title) {
    case QuickToggleTitle::dock:
        return tr("Dock");
    case QuickToggleTitle::commandTab:
        return tr("Alt+Tab");
    case QuickToggleTitle::optionTab:
        return tr("Super+Tab");
    case QuickToggleTitle::clipboard:
        return tr("Clipboard");
    case QuickToggleTitle::awake:
        return tr("Awake");
    }
    // Reached only by a value outside the listed ones, which then gets an empty caption.
    return {};
}

QString QuickTogglesView::help(QuickToggleHelp help) {
    switch (help) {
    case QuickToggleHelp::dockClick:
        return tr("Click a Dock icon to minimize the app in front");
    case QuickToggleHelp::dockStageManager:
        return tr("Off while Stage Manager is on: the system doesn't let other apps minimize windows.");
    case QuickToggleHelp::switcher:
        return tr("Show every window when switching");
    case QuickToggleHelp::clipboard:
        return tr("Record copies in the clipboard history");
    case QuickToggleHelp::awake:
        return tr("Keep the computer awake");
    case QuickToggleHelp::desktopWithoutAccess:
        return tr("Not available: this desktop doesn't let apps reach other apps' windows and keys.");
    case QuickToggleHelp::dockUnavailable:
        return tr("Not available: this desktop doesn't let apps watch clicks on its Dock.");
    case QuickToggleHelp::commandTabHeld:
        return tr("Not available: the window manager holds Alt+Tab itself. Choose Super+Tab to use the "
                  "switcher.");
    case QuickToggleHelp::optionTabHeld:
        return tr("Not available: the window manager holds Super+Tab itself.");
    }
    return {};
}

// Sets each property again whatever the cause of the call; setOn and setNeedsAttention skip the
// repaint when their value is unchanged.
void QuickTogglesView::render() {
    const QuickToggleInputs now = inputs();
    for (const QuickToggleKind kind : allQuickToggles) {
        const QuickToggleState state = QuickToggleRules::state(kind, now);
        QuickToggleButton* toggle = button(kind);
        toggle->setText(title(state.title));
        toggle->setIcon(symbolIcon(state.symbol));
        toggle->setOn(state.isOn);
        toggle->setNeedsAttention(state.needsAttention);
        toggle->setEnabled(!state.unavailable);
        // The rules' help value alone does not settle this text: while window access waits for a
        // login, the login text replaces the one that calls the feature not available.
        toggle->setToolTip(state.help == QuickToggleHelp::desktopWithoutAccess &&
                                   models_.permissions.windowAccessWaitsForLogin()
                               ? Permissions::loginToFinishText()
                               : help(state.help));
        // The same words as the caption, set again here so that both change together with the
        // language or the shortcut.
        toggle->setAccessibleName(title(state.title));
    }
}

// Works on a copy, which flip may change in place. A true result means the copy is to be stored;
// otherwise the click toggles the keep-awake session and the copy is dropped.
void QuickTogglesView::toggle(QuickToggleKind kind) {
    AppSettings settings = models_.settings.settings();
    if (QuickToggleRules::flip(kind, settings))
        models_.settings.setSettings(settings);
    else
        models_.keepAwake.toggleSession();
}

} // namespace corvella
