/*
 * Prepares the texts and choices of the Tools tab: which keep-awake case applies and which
 * application it names, how a remaining time reads, and which palettes can still take a color. The
 * status carries an end time rather than a finished text, while countdown() formats a number of
 * seconds it is given. Everything is computed from the arguments, with no state in between.
 */
#include "CorvellaCore/MenuBar/ToolsTabText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace corvella::ToolsTabText {

namespace {

constexpr std::string_view appExtension = ".app";

} // namespace

std::string applicationName(const std::optional<std::string>& displayName, const std::string& identifier) {
    if (!displayName)
        return identifier;
    // A view into displayName, so trimming copies nothing; the text is copied only on return.
    std::string_view name = *displayName;
    if (name.ends_with(appExtension))
        name.remove_suffix(appExtension.size());
    // Checked after the suffix is gone, so a name that is just ".app" also falls back to the
    // identifier.
    if (name.empty())
        return identifier;
    return std::string(name);
}

KeepAwakeStatus
keepAwakeStatus(const std::optional<KeepAwakeSession>& session, const std::optional<KeepAwakeReason>& reason,
                const std::function<std::optional<std::string>(const std::string&)>& displayName) {
    // Tested before the reason, so a session hides a listed application that runs at the same
    // time.
    if (session) {
        if (!session->endsAt)
            return {
                .kind = KeepAwakeStatus::Kind::untilTurnedOff, .endsAt = std::nullopt, .applicationName = {}};
        return {
            .kind = KeepAwakeStatus::Kind::countingDown, .endsAt = session->endsAt, .applicationName = {}};
    }
    if (reason && reason->kind == KeepAwakeReason::Kind::app) {
        const std::string& identifier = reason->bundleIdentifier;
        // Calling an empty std::function throws, so it is tested first; without one the identifier
        // serves as the name.
        std::optional<std::string> name = displayName ? displayName(identifier) : std::nullopt;
        return {.kind = KeepAwakeStatus::Kind::whileApplicationOpen,
                .endsAt = std::nullopt,
                .applicationName = applicationName(name, identifier)};
    }
    // The default kind is off; a reason of another kind without a session also ends here.
    return {};
}

std::string countdown(double seconds) {
    // NaN and anything at or below zero read as nothing left.
    const double left = seconds > 0 ? std::ceil(seconds) : 0;
    // Capped far beyond any session, so the conversion below stays defined.
    const auto total = static_cast<std::int64_t>(std::min(left, 1e12));
    // 3661.2 seconds have become 3662 by now and read "1:01:02"; 59.3 have become 60 and read
    // "1:00".
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = (total % 3600) / 60;
    const std::int64_t secs = total % 60;
    // The cap above leaves at most nine digits of hours, so the longest text fits with room to
    // spare.
    char buffer[48];
    if (hours > 0)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(secs));
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(secs));
    return buffer;
}

bool isPinned(const ColorHistory& history, const PickedColor& color) {
    return std::find(history.pinned.begin(), history.pinned.end(), color) != history.pinned.end();
}

std::vector<PaletteChoice> paletteChoices(const std::vector<ColorPalette>& palettes,
                                          const PickedColor& color) {
    std::vector<PaletteChoice> choices;
    choices.reserve(palettes.size());
    for (const ColorPalette& palette : palettes)
        choices.push_back({.id = palette.id, .name = palette.name, .enabled = !palette.contains(color)});
    return choices;
}

} // namespace corvella::ToolsTabText
