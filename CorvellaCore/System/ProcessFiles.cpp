#include "CorvellaCore/System/ProcessFiles.h"

#include <algorithm>
#include <charconv>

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
    const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

std::optional<std::uint64_t> number(std::string_view field) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ProcessorTicks> processorTicks(std::string_view stat) {
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos || stat.find('(') > close)
        return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    // Field 3 (the state) comes right after the name; utime and stime are fields 14 and 15.
    constexpr int firstField = 3;
    constexpr int userField = 14;
    std::optional<std::uint64_t> user;
    for (int field = firstField; field <= userField + 1; ++field) {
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

std::optional<std::uint64_t> residentPages(std::string_view statm) {
    std::string_view rest = statm;
    if (!number(nextField(rest)))
        return std::nullopt;
    return number(nextField(rest));
}

std::optional<std::string> commandName(std::string_view comm) {
    if (comm.ends_with('\n'))
        comm.remove_suffix(1);
    if (comm.empty())
        return std::nullopt;
    return std::string(comm);
}

std::uint64_t nanoseconds(std::uint64_t ticks, std::uint64_t ticksPerSecond) {
    constexpr std::uint64_t perSecond = 1'000'000'000;
    ticksPerSecond = std::max<std::uint64_t>(ticksPerSecond, 1);
    return ticks / ticksPerSecond * perSecond + ticks % ticksPerSecond * perSecond / ticksPerSecond;
}

} // namespace corvella::ProcessFiles
