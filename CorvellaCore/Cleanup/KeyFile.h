#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// The text of "[Group]" headers and "Key=Value" lines in which desktop entries and service units are
// written. Lines before the first group, lines without "=" and comments are passed over; keys and
// values lose the blanks around them. Nothing of the text can make the reading fail, loop or grow
// beyond the text itself.
struct KeyFile {
    enum class Syntax {
        // Comments start with "#"; values hold the escapes \s \n \t \r and \\.
        desktopEntry,
        // Comments start with "#" or ";"; a line ending in a backslash goes on in the next one.
        unit,
    };

    struct Entry {
        std::string key;
        std::string value;
        bool operator==(const Entry&) const = default;
    };
    struct Group {
        std::string name;
        std::vector<Entry> entries;
        bool operator==(const Group&) const = default;
    };

    // Longer texts are not read: no entry or unit of that size is genuine.
    static constexpr std::size_t maximumBytes = 256 * 1024;

    std::vector<Group> groups;

    // None when the text is longer than `maximumBytes`.
    static std::optional<KeyFile> parse(std::string_view text, Syntax syntax);

    // The last value of `key` in the groups named `group`.
    std::optional<std::string> value(std::string_view group, std::string_view key) const;
    // Every value of `key` in the groups named `group`, in order; an empty value clears those before
    // it, as a unit's list settings do.
    std::vector<std::string> values(std::string_view group, std::string_view key) const;
    bool hasGroup(std::string_view group) const;

    // The desktop entry `text` with `key` of `group` set to `value`, or taken out where `value` is
    // none; every other line is kept as it stands. A missing group is added at the end.
    static std::string withValue(std::string_view text, std::string_view group, std::string_view key,
                                 std::optional<std::string_view> value);

    bool operator==(const KeyFile&) const = default;
};

} // namespace corvella
