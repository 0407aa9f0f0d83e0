/*
 * Answers questions about background jobs from their labels, paths and the text the job control
 * tool prints, without running anything or touching the disk itself; whether a program exists is
 * asked through a function the caller passes. The two block readers share one pattern: the text is
 * cut into trimmed lines, lines are skipped until the block's header, and entries are collected
 * until a line that is just "}". A line that does not have the expected form is passed over, and a
 * text without the block gives an empty map.
 */
#include "CorvellaCore/Cleanup/LaunchItems.h"

#include <charconv>
#include <vector>

namespace corvella::LaunchItems {
namespace {

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// The pieces are views into `text`, which must outlive them. Trimming removes the indentation, so
// the readers can compare whole lines such as "}".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t from = 0;
    while (true) {
        const auto end = text.find('\n', from);
        result.push_back(trimmed(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from)));
        if (end == std::string_view::npos)
            return result;
        from = end + 1;
    }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const auto start = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        if (i > start)
            result.push_back(line.substr(start, i - start));
    }
    return result;
}

// `from_chars` does not accept a leading "+", so it is removed first. The whole text must be the
// number: "12x" and values beyond 64 bits give none.
std::optional<std::int64_t> decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text == "-")
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> appBundle(std::string_view path) {
    // The first ".app/" wins, so "/Applications/Foo.app/Contents/Helper.app/run" gives
    // "/Applications/Foo.app", not the helper.
    if (const auto at = path.find(".app/"); at != std::string_view::npos)
        return std::string(path.substr(0, at)) + ".app";
    if (path.ends_with(".app"))
        return std::string(path);
    return std::nullopt;
}

bool isValidLabel(std::string_view label) {
    if (label.empty() || label.size() > 255)
        return false;
    // Explicit ASCII ranges keep the answer independent of the locale; blanks, slashes, quotes and
    // bytes beyond ASCII are refused.
    for (const char c : label) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool isApple(std::string_view label) { return label.starts_with("com.apple."); }

bool isOrphan(const LaunchItem& item, const std::function<bool(const std::string&)>& exists) {
    // The order matters: the path is read only once it is known to be there, and a job with no
    // program or a relative one is not called an orphan.
    return item.programPath && item.programPath->starts_with("/") && !exists(*item.programPath);
}

std::map<std::string, std::int64_t> loadedServices(std::string_view printText) {
    std::map<std::string, std::int64_t> result;
    bool open = false;
    for (const auto line : lines(printText)) {
        if (!open) {
            open = line == "services = {";
            continue;
        }
        // The first closing brace ends the reading, so later blocks of the text cannot add
        // entries. If the text stops before it, what was read so far is returned.
        if (line == "}")
            return result;
        if (line == "services = {")
            continue;
        const auto parts = fields(line);
        if (parts.size() < 3)
            continue;
        // The first column is the process id and the third the label: "412 - com.example.agent"
        // gives 412 for "com.example.agent". A "-" in the first column is no number, so that line
        // adds nothing.
        if (const auto pid = decimal(parts[0]))
            result[std::string(parts[2])] = *pid;
    }
    return result;
}

std::map<std::string, bool> disabledServices(std::string_view printDisabledText) {
    constexpr std::string_view header = "disabled services = {";
    constexpr std::string_view arrow = " => ";
    std::map<std::string, bool> result;
    bool open = false;
    for (const auto line : lines(printDisabledText)) {
        if (!open) {
            open = line.starts_with(header);
            continue;
        }
        if (line == "}")
            return result;
        if (line.starts_with(header))
            continue;
        const auto at = line.find(arrow);
        // Exactly one arrow is accepted; with two it would be unclear where the label ends.
        if (at == std::string_view::npos || line.find(arrow, at + arrow.size()) != std::string_view::npos)
            continue;
        const auto key = line.substr(0, at);
        const auto value = line.substr(at + arrow.size());
        // The length is tested first: a single quote mark is both front and back, and the `size()
        // - 2` below would wrap around.
        if (key.size() < 2 || key.front() != '"' || key.back() != '"')
            continue;
        // Two wordings mean switched off, "disabled" and "true"; another value is stored as false,
        // so the label is still in the map.
        result[std::string(key.substr(1, key.size() - 2))] = value == "disabled" || value == "true";
    }
    return result;
}

} // namespace corvella::LaunchItems
