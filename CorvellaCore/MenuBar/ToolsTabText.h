#pragma once

#include "CorvellaCore/ColorPicker/ColorHistory.h"
#include "CorvellaCore/ColorPicker/ColorPalette.h"
#include "CorvellaCore/ColorPicker/PickedColor.h"
#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/KeepAwake/KeepAwakeReason.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSession.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// What the keep-awake section of the panel's Tools tab says, before translation.
struct KeepAwakeStatus {
    enum class Kind {
        // A session runs that lasts until it is turned off.
        untilTurnedOff,
        // A timed session runs; it ends at `endsAt`.
        countingDown,
        // No session runs, but a listed application holds the machine awake; `applicationName`
        // names it.
        whileApplicationOpen,
        // Nothing holds the machine awake.
        off,
    };

    Kind kind = Kind::off;
    std::optional<Date> endsAt;
    std::string applicationName;

    bool operator==(const KeepAwakeStatus&) const = default;
};

// The decisions and value texts of the panel's Tools tab.
namespace ToolsTabText {

// The installed application's name as the user knows it: its display name without a trailing
// ".app" (an ".app" inside the name stays); the identifier itself when no application was found
// or its name is empty.
std::string applicationName(const std::optional<std::string>& displayName, const std::string& identifier);

// The status line's case: a running session first (with or without an end), then a listed
// application that runs, else off. `displayName` gives the installed application's name for an
// identifier, absent when none is installed.
KeepAwakeStatus
keepAwakeStatus(const std::optional<KeepAwakeSession>& session, const std::optional<KeepAwakeReason>& reason,
                const std::function<std::optional<std::string>(const std::string&)>& displayName);

// A count-down of `seconds` as a timer shows it: "M:SS" below an hour, "H:MM:SS" from an hour on.
// Part seconds count as a whole one, so a session started a moment ago shows its full length;
// nothing left (or less) reads "0:00".
std::string countdown(double seconds);

// Whether the color is one of the pinned colors of the history.
bool isPinned(const ColorHistory& history, const PickedColor& color);

// One palette as the "Add to Palette" menu offers it: disabled when it holds the color already.
struct PaletteChoice {
    std::string id;
    std::string name;
    bool enabled = true;

    bool operator==(const PaletteChoice&) const = default;
};

// The palettes in their order, each enabled unless it holds the color.
std::vector<PaletteChoice> paletteChoices(const std::vector<ColorPalette>& palettes,
                                          const PickedColor& color);

} // namespace ToolsTabText

} // namespace corvella
