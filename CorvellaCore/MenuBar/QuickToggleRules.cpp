#include "CorvellaCore/MenuBar/QuickToggleRules.h"

namespace corvella::QuickToggleRules {

QuickToggleState state(QuickToggleKind kind, const QuickToggleInputs& inputs) {
    const AppSettings& settings = inputs.settings;
    switch (kind) {
    case QuickToggleKind::dock:
        return {kind, QuickToggleTitle::dock, "dock.arrow.down.rectangle", settings.dockClickEnabled,
                !inputs.accessibility || inputs.stageManagerOn,
                // Said while Stage Manager is on, whether or not the toggle is.
                inputs.stageManagerOn ? QuickToggleHelp::dockStageManager : QuickToggleHelp::dockClick};
    case QuickToggleKind::switcher:
        return {kind,
                settings.switcherShortcut == SwitcherShortcut::optionTab ? QuickToggleTitle::optionTab
                                                                         : QuickToggleTitle::commandTab,
                "rectangle.on.rectangle",
                settings.switcherEnabled,
                !inputs.accessibility,
                QuickToggleHelp::switcher};
    case QuickToggleKind::clipboard:
        return {kind,
                QuickToggleTitle::clipboard,
                "doc.on.clipboard",
                settings.clipboardEnabled,
                inputs.clipboardFailure,
                QuickToggleHelp::clipboard};
    case QuickToggleKind::awake:
        return {kind,  QuickToggleTitle::awake, "cup.and.saucer", inputs.manualSession,
                false, QuickToggleHelp::awake};
    }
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
