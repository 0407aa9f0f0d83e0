/*
 * Converts between newline-joined path text and a sorted set, so that a change to one path is a
 * decode, a set operation and an encode.
 */
#include "CorvellaCore/Settings/CleanupTargetSelection.h"

namespace corvella::CleanupTargetSelection {

std::set<std::string> decode(std::string_view stored) {
    std::set<std::string> paths;
    while (!stored.empty()) {
        const std::size_t end = stored.find('\n');
        // On the last line `end` is npos, and substr then takes all that remains.
        const std::string_view line = stored.substr(0, end);
        if (!line.empty())
            paths.emplace(line);
        if (end == std::string_view::npos)
            break;
        stored.remove_prefix(end + 1);
    }
    return paths;
}

std::string encode(const std::set<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        if (!text.empty())
            text += '\n';
        text += path;
    }
    return text;
}

// Rewriting also tidies the text: adding "c" to "b\na\n\na" gives "a\nb\nc", sorted and without
// the duplicate or the blank line.
std::string toggled(std::string_view stored, const std::string& path, bool on) {
    std::set<std::string> paths = decode(stored);
    if (on)
        paths.insert(path);
    else
        paths.erase(path);
    return encode(paths);
}

} // namespace corvella::CleanupTargetSelection
