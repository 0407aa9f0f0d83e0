/*
 * Turns the kernel's pressure text into one of three levels by pulling the ten-second average from
 * its "some" and "full" lines and comparing them with fixed thresholds. A separate comparison of
 * two levels tells whether memory got worse.
 */
#include "CorvellaCore/System/MemoryPressureLevel.h"

#include <charconv>
#include <cmath>

namespace corvella::MemoryPressure {

namespace {

// The avg10 figure of the line starting with `kind` ("some" or "full").
std::optional<double> average10(std::string_view text, std::string_view kind) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.starts_with(kind) || line.size() <= kind.size() || line[kind.size()] != ' ')
            continue;
        const std::size_t at = line.find(" avg10=");
        if (at == std::string_view::npos)
            return std::nullopt;
        // 7 is the length of " avg10=".
        const std::string_view rest = line.substr(at + 7);
        double value = 0;
        const auto [last, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // from_chars also accepts "nan" and "inf", which the finiteness check refuses.
        if (error != std::errc() || (last != rest.data() + rest.size() && *last != ' ') || !std::isfinite(value) ||
            value < 0)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<MemoryPressureLevel> level(std::string_view pressureText) {
    const std::optional<double> some = average10(pressureText, "some");
    if (!some)
        return std::nullopt;
    // Only the "some" line is required; a missing or unreadable "full" counts as 0.
    const double full = average10(pressureText, "full").value_or(0);
    if (full >= 10)
        return MemoryPressureLevel::critical;
    // Either figure is enough: some 12 with full 0 warns, and so does some 6 with full 5.
    if (*some >= 10 || full >= 5)
        return MemoryPressureLevel::warning;
    return MemoryPressureLevel::normal;
}

bool ranShort(MemoryPressureLevel before, MemoryPressureLevel now) {
    // The comparison relies on the enumerators being declared from mildest to worst.
    return static_cast<int>(now) > static_cast<int>(before) && now != MemoryPressureLevel::normal;
}

} // namespace corvella::MemoryPressure
