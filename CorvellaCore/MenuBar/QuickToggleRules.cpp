/*
 * Decides what each switch shows from a snapshot of settings and system conditions, and inverts
 * the setting behind a switch on request. For the Dock and the switcher, a state is first built as
 * if the feature were available, then replaced by an unavailable one when the desktop rules it
 * out. The two halves meet in the settings: a flipped setting shows the next time a state is
 * computed from them.
 */
#include "CorvellaCore/MenuBar/QuickToggleRules.h"

namespace corvella::QuickToggleRules {

namespace {

// Marks a toggle whose feature this desktop does not have: off, no attention, the reason as help.
QuickToggleState unavailable(QuickToggleState state, QuickToggleHelp reason) {
    state.unavailable = true;
    state.isOn = false;
    state.needsAttention = false;
    // Kind, title and symbol pass through unchanged, so the toggle keeps its caption and picture.
    state.help = reason;
    return state;
}

} // namespace

QuickToggleState state(QuickToggleKind kind, const QuickToggleInputs& inputs) {
    const AppSettings& settings = inputs.settings;
    // Accessibility missing for good: nothing the user does brings these features here.
    const bool withoutAccess = !inputs.accessibility && !inputs.permissionsGrantable;
    switch (kind) {
    case QuickToggleKind::dock: {
        // Attention is set here even while the toggle is off; showsDot() combines it with isOn.
        const QuickToggleState dock{
            kind, QuickToggleTitle::dock, "dock.arrow.down.rectangle", settings.dockClickEnabled,
            !inputs.accessibility || inputs.stageManagerOn,
            // Said while Stage Manager is on, whether or not the toggle is.
            inputs.stageManagerOn ? QuickToggleHelp::dockStageManager : QuickToggleHelp::dockClick};
        // Access that can still be granted is only a matter of attention. With the setting on and
        // accessibility false, the toggle stays on with a dot if permissionsGrantable is true, but
        // shows as off and unavailable if it is false.
        if (withoutAccess)
            return unavailable(dock, QuickToggleHelp::desktopWithoutAccess);
        // Looked at only once access is granted; until then the missing permission is what the
        // toggle reports.
        if (inputs.accessibility && inputs.dockUnavailable)
            return unavailable(dock, QuickToggleHelp::dockUnavailable);
        return dock;
    }
    case QuickToggleKind::switcher: {
        const bool optionTab = settings.switcherShortcut == SwitcherShortcut::optionTab;
        const QuickToggleState switcher{kind,
                                        optionTab ? QuickToggleTitle::optionTab : QuickToggleTitle::commandTab,
                                        "rectangle.on.rectangle",
                                        settings.switcherEnabled,
                                        !inputs.accessibility,
                                        QuickToggleHelp::switcher};
        if (withoutAccess)
            return unavailable(switcher, QuickToggleHelp::desktopWithoutAccess);
        // The help follows the chosen shortcut, so it names the one that is actually held.
        if (inputs.accessibility && inputs.switcherShortcutHeld)
            return unavailable(switcher, optionTab ? QuickToggleHelp::optionTabHeld : QuickToggleHelp::commandTabHeld);
        return switcher;
    }
    case QuickToggleKind::clipboard:
        return {kind,
                QuickToggleTitle::clipboard,
                "doc.on.clipboard",
                settings.clipboardEnabled,
                inputs.clipboardFailure,
                QuickToggleHelp::clipboard};
    case QuickToggleKind::awake:
        // The on state comes from the running session, not from the settings, which is why flip()
        // has nothing to invert for this kind.
        return {kind,  QuickToggleTitle::awake, "cup.and.saucer", inputs.manualSession,
                false, QuickToggleHelp::awake};
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return {};
}

bool flip(QuickToggleKind kind, AppSettings& settings) {
    switch (kind) {
    case QuickToggleKind::dock:
        settings.dockClickEnabled = !settings.dockClickEnabled;
        return true;
    case QuickToggleKind::switcher:
        settings.switcherEnabled = !settings.switcherEnabled;
        return true;
    case QuickToggleKind::clipboard:
        settings.clipboardEnabled = !settings.clipboardEnabled;
        return true;
    case QuickToggleKind::awake:
        return false;
    }
    return false;
}

} // namespace corvella::QuickToggleRules
