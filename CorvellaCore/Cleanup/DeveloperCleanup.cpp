/*
 * Reads two figures out of the output of developer tools: a count from a JSON listing and an
 * amount from a text report. Both functions take the finished output as text, run nothing
 * themselves, and return no value when the expected shape or phrase is not there.
 */
#include "CorvellaCore/Cleanup/DeveloperCleanup.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace corvella::DeveloperCleanup {

std::optional<std::int64_t> unavailableSimulatorCount(std::string_view json) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into no answer.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto devices = root.find("devices");
    if (devices == root.end() || !devices->is_object())
        return std::nullopt;
    std::int64_t count = 0;
    for (const auto& runtime : devices->items()) {
        // One runtime of another shape voids the whole count, so a partial sum is not returned as
        // if it were complete.
        if (!runtime.value().is_array())
            return std::nullopt;
        count += static_cast<std::int64_t>(runtime.value().size());
    }
    return count;
}

std::optional<std::string> brewReclaimable(std::string_view output) {
    constexpr std::string_view phrase = "would free approximately ";
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    // Going backwards makes the last matching line decide. From "would free approximately 1.2GB of
    // disk space" the result is "1.2GB", unit included and not converted.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::size_t at = line->find(phrase);
        if (at == std::string_view::npos)
            continue;
        std::string_view rest = line->substr(at + phrase.size());
        const std::size_t wordStart = rest.find_first_not_of(" \t");
        if (wordStart == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(wordStart);
        const std::size_t wordEnd = rest.find_first_of(" \t");
        // When the word ends the line, wordEnd is npos and substr takes everything that is left.
        return std::string(rest.substr(0, wordEnd));
    }
    return std::nullopt;
}

} // namespace corvella::DeveloperCleanup
