#include "CorvellaCore/Extract/ListingTotal.h"

#include "CorvellaCore/Extract/LeftOutNames.h"

#include <algorithm>

#include <charconv>
#include <limits>

namespace corvella {

namespace {

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// An entry in or named as what the extraction leaves out is not one that will be placed.
bool isLeftOut(std::string_view path) {
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto step = path.substr(0, slash);
        if (std::find(leftOutNames.begin(), leftOutNames.end(), step) != leftOutNames.end())
            return true;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return false;
}

} // namespace

void ListingTotal::addLine(std::string_view line) {
    line = withoutCarriageReturn(line);
    // The archive's own properties come first; a line of dashes starts the entries.
    if (!inEntries_) {
        inEntries_ = line == "----------";
        return;
    }
    // Every entry's block begins with its path.
    if (constexpr std::string_view path = "Path = "; line.starts_with(path)) {
        if (!isLeftOut(line.substr(path.size())))
            ++entries_;
        return;
    }
    constexpr std::string_view key = "Size = ";
    if (!line.starts_with(key))
        return;
    const std::string_view value = line.substr(key.size());
    if (value.empty())
        return;
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (error != std::errc() || end != value.data() + value.size()) {
        unreadable_ = true;
        return;
    }
    sum_ = size > std::numeric_limits<std::uint64_t>::max() - sum_ ? std::numeric_limits<std::uint64_t>::max()
                                                                   : sum_ + size;
}

std::optional<std::uint64_t> ListingTotal::total() const {
    if (!inEntries_ || unreadable_)
        return std::nullopt;
    return sum_;
}

} // namespace corvella
