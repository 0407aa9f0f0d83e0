/*
 * Builds the text of the Dock-click log lines from values the caller has already decided,
 * replacing a missing identifier with a placeholder and writing numbers through one fixed-decimal
 * helper.
 */
#include "CorvellaCore/Dock/DockClickLog.h"

#include <charconv>
#include <cmath>

namespace corvella::DockClickLog {

namespace {

std::string fixed(double value, int decimals) {
    // NaN and infinities are spelled out here, so a NaN reads the same whatever its sign bit.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double has 309 digits before the point, so 400 characters leave room for the
    // sign, the point and the one or two decimals used here.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer, result.ptr);
}

const char* flag(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string clickLine(const std::optional<std::string>& identifier, const DockClick& click, bool stageManager,
                      DockClickAction action) {
    std::string line = "click ";
    line += identifier.value_or("?");
    line += ": front=";
    line += flag(click.appWasInFront);
    line += " visible=" + std::to_string(click.visibleWindows);
    line += " minimizedByUs=";
    line += flag(click.hasWindowsMinimizedByCorvella);
    line += " travel=" + fixed(click.travel, 1);
    line += " held=" + fixed(click.heldSeconds, 2);
    line += " stageManager=";
    line += flag(stageManager);
    line += " \u2192 ";
    line += toString(action);
    return line;
}

std::string nextAppLine(const std::optional<std::string>& identifier, bool frontmost) {
    return "next app " + identifier.value_or("none") + " frontmost=" + flag(frontmost);
}

} // namespace corvella::DockClickLog
