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

// The tooltip a toggle shows; the Dock toggle explains itself while Stage Manager is on.
enum class QuickToggleHelp { dockClick, dockStageManager, switcher, clipboard, awake };

// Everything the toggles read of the shared models.
struct QuickToggleInputs {
    AppSettings settings = AppSettings::defaults();
    bool accessibility = false;
    bool stageManagerOn = false;
    // The clipboard history cannot open its key.
    bool clipboardFailure = false;
    // A keep-awake session started by hand runs (a listed application alone does not count).
    bool manualSession = false;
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

    // The orange dot: only a toggle that is on asks for attention.
    bool showsDot() const { return isOn && needsAttention; }

    bool operator==(const QuickToggleState&) const = default;
};

namespace QuickToggleRules {

QuickToggleState state(QuickToggleKind kind, const QuickToggleInputs& inputs);

// Inverts the one setting a toggle stands for and says so; the Awake toggle starts or ends a
// session instead and leaves the record alone (false).
bool flip(QuickToggleKind kind, AppSettings& settings);

} // namespace QuickToggleRules

} // namespace corvella
