/*
 * Parses text from a process's files under /proc, which callers read and pass in, and gives back
 * numbers or a name, or nothing when the text does not fit. The stat readers cut the line after
 * the command name and step through the rest with `nextField`, while `number` checks the fields
 * whose values are wanted. No state is kept between calls. Times come out as raw ticks, which
 * `nanoseconds` converts once the caller supplies the rate.
 */
#include "CorvellaCore/System/ProcessFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace corvella::ProcessFiles {

namespace {

// The next field separated by spaces, advancing `text` past it; empty at the end.
std::string_view nextField(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // A line break ends the field but is not consumed, so "12\n" gives "12" and then empty fields.
    // With no separator left, the search returns npos and min takes the rest of the text.
    const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

std::optional<std::uint64_t> number(std::string_view field) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use, so the check on `end` is what rejects
    // "12x". A minus sign or a value above 64 bits sets the error code.
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ProcessorTicks> processorTicks(std::string_view stat) {
    const std::size_t close = stat.rfind(')');
    // A missing "(" is npos, which is greater than `close`, so it is rejected here too.
    if (close == std::string_view::npos || stat.find('(') > close)
        return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    // Field 3 (the state) comes right after the name; utime and stime are fields 14 and 15.
    constexpr int firstField = 3;
    constexpr int userField = 14;
    std::optional<std::uint64_t> user;
    for (int field = firstField; field <= userField + 1; ++field) {
        // The fields before utime must be present but need not be numbers; the state is a letter.
        const std::string_view value = nextField(rest);
        if (value.empty())
            return std::nullopt;
        if (field == userField)
            user = number(value);
        else if (field == userField + 1) {
            const auto system = number(value);
            if (!user || !system)
                return std::nullopt;
            return ProcessorTicks{*user, *system};
        }
    }
    return std::nullopt;
}

namespace {

// Field `wanted` (3 or later) of a stat line as a number, counted from the last ")".
std::optional<std::uint64_t> statNumber(std::string_view stat, int wanted) {
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos || stat.find('(') > close)
        return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    constexpr int firstField = 3;
    // The first step reads field 3, so field 22 takes twenty steps. A `wanted` below 3 skips the
    // loop and gives nothing.
    for (int field = firstField; field <= wanted; ++field) {
        const std::string_view value = nextField(rest);
        if (value.empty())
            return std::nullopt;
        if (field == wanted)
            return number(value);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> startTicks(std::string_view stat) {
    constexpr int startField = 22;
    return statNumber(stat, startField);
}

std::optional<std::uint64_t> statResidentPages(std::string_view stat) {
    constexpr int residentField = 24;
    return statNumber(stat, residentField);
}

std::optional<std::uint64_t> footprintBytes(std::string_view status) {
    static constexpr std::string_view keys[] = {"RssAnon:", "RssShmem:", "VmSwap:"};
    std::uint64_t kilobytes = 0;
    bool found = false;
    while (!status.empty()) {
        const std::size_t end = std::min(status.find('\n'), status.size());
        std::string_view line = status.substr(0, end);
        // The last line may have no line break; `end` is then the size, and removing one more
        // character would run past the text.
        status.remove_prefix(std::min(end + 1, status.size()));
        for (const std::string_view key : keys) {
            if (!line.starts_with(key))
                continue;
            line.remove_prefix(key.size());
            // The kernel pads the figure with a tab and spaces.
            line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
            const std::optional<std::uint64_t> value = number(nextField(line));
            // One malformed figure voids the whole result, because a partial sum would pass for a
            // smaller footprint.
            if (!value || nextField(line) != "kB")
                return std::nullopt;
            // Each figure is below 2^54 kB on any real machine; saturate rather than wrap on a forged text.
            kilobytes = *value > UINT64_MAX / 1024 - kilobytes ? UINT64_MAX / 1024 : kilobytes + *value;
            found = true;
        }
    }
    if (!found)
        return std::nullopt;
    // The sum is capped at UINT64_MAX / 1024, so this product cannot wrap. Figures of 100, 20 and
    // 8 kB give 128 * 1024 = 131072.
    return kilobytes * 1024;
}

std::optional<std::uint64_t> residentPages(std::string_view statm) {
    std::string_view rest = statm;
    if (!number(nextField(rest)))
        return std::nullopt;
    return number(nextField(rest));
}

std::optional<std::string> commandName(std::string_view comm) {
    // One line break is removed, so a text of just "\n" becomes empty and counts as no name.
    if (comm.ends_with('\n'))
        comm.remove_suffix(1);
    if (comm.empty())
        return std::nullopt;
    return std::string(comm);
}

std::uint64_t nanoseconds(std::uint64_t ticks, std::uint64_t ticksPerSecond) {
    constexpr std::uint64_t perSecond = 1'000'000'000;
    ticksPerSecond = std::max<std::uint64_t>(ticksPerSecond, 1);
    // Whole seconds and the remainder are converted apart, because ticks * perSecond would wrap
    // above about 18 billion ticks. 250 ticks at 100 per second give 2 * 10^9 + 50 * 10^9 / 100 =
    // 2,500,000,000.
    return ticks / ticksPerSecond * perSecond + ticks % ticksPerSecond * perSecond / ticksPerSecond;
}

} // namespace corvella::ProcessFiles
