#pragma once

#include "CorvellaCore/Settings/AppSettings.h"

#include <array>
#include <string_view>

namespace corvella {

// The four one-click switches at the top of the menu-bar panel, left to right.
enum class QuickToggleKind { dock, switcher, clipboard, awake };

inline constexpr std::array<QuickToggleKind, 4> allQuickToggles = {
    QuickToggleKind::dock, QuickToggleKind::switcher, QuickToggleKind::clipboard, QuickToggleKind::awake};

// The caption a toggle shows; the switcher's names the shortcut the user chose.
enum class QuickToggleTitle { dock, commandTab, optionTab, clipboard, awake };

// The tooltip a toggle shows; the Dock toggle explains itself while Stage Manager is on, and an
// unavailable toggle says why.
enum class QuickToggleHelp {
    dockClick,
    dockStageManager,
    switcher,
    clipboard,
    awake,
    // The desktop does not let applications reach other applications' windows and keys, and
    // nothing the user does grants it.
    desktopWithoutAccess,
    // This desktop has no Dock whose clicks can be watched.
    dockUnavailable,
    // The window manager holds the switcher's shortcut (Alt+Tab or Super+Tab).
    commandTabHeld,
    optionTabHeld,
};

// Everything the toggles read of the shared models.
struct QuickToggleInputs {
    AppSettings settings = AppSettings::defaults();
    bool accessibility = false;
    bool stageManagerOn = false;
    // The clipboard history cannot open its key.
    bool clipboardFailure = false;
    // A keep-awake session started by hand runs (a listed application alone does not count).
    bool manualSession = false;
    // Whether the user could grant the Accessibility permission where it is missing.
    bool permissionsGrantable = true;
    // The Dock click is permitted, but this desktop gives no Dock clicks to watch.
    bool dockUnavailable = false;
    // The switcher's shortcut is held by another program (the window manager), so it is off.
    bool switcherShortcutHeld = false;
};

// What one toggle shows at a given moment.
struct QuickToggleState {
    QuickToggleKind kind = QuickToggleKind::dock;
    QuickToggleTitle title = QuickToggleTitle::dock;
    std::string_view symbol;
    bool isOn = false;
    // On but unable to work as asked.
    bool needsAttention = false;
    QuickToggleHelp help = QuickToggleHelp::dockClick;
    // The feature cannot work on this desktop at all, whatever the user allows: the toggle shows
    // as unavailable (and off), its help says why.
    bool unavailable = false;

    // The orange dot: only a toggle that is on and available asks for attention.
    bool showsDot() const { return isOn && needsAttention && !unavailable; }

    bool operator==(const QuickToggleState&) const = default;
};

namespace QuickToggleRules {

QuickToggleState state(QuickToggleKind kind, const QuickToggleInputs& inputs);

// Inverts the one setting a toggle stands for and says so; the Awake toggle starts or ends a
// session instead and leaves the record alone (false).
bool flip(QuickToggleKind kind, AppSettings& settings);

} // namespace QuickToggleRules

} // namespace corvella
