/*
 * Reads and edits text files made of "[group]" headers and "key=value" lines, in the two dialects
 * of desktop entries and units. parse cuts the text into lines, joins a unit's continued lines and
 * stores entries in file order, keeping repeated groups and keys; value and values then decide
 * what a repetition means. withValue does not go through parse: it edits the raw text, so
 * comments, unknown lines and their order survive.
 */
#include "CorvellaCore/Cleanup/KeyFile.h"

namespace corvella {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Carriage returns are trimmed at the end as well, so files with Windows line breaks read the
    // same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t from = 0;
    // The bound includes text.size(), so text ending in a line break yields a last empty piece,
    // and empty text yields one empty piece. withValue relies on this and removes that piece.
    while (from <= text.size()) {
        auto end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        result.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return result;
}

std::string unescaped(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to combine with and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // Taking the next character along with the backslash keeps pairs together: two backslashes
        // and an "n" become one backslash and an "n", not a line break.
        switch (const char next = value[++i]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            // Kept for whoever reads the value next (the quoting of an Exec line, a list's "\;").
            result += '\\';
            result += next;
        }
    }
    return result;
}

std::optional<std::string_view> groupHeader(std::string_view line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return line.substr(1, line.size() - 2);
}

} // namespace

std::optional<KeyFile> KeyFile::parse(std::string_view text, Syntax syntax) {
    if (text.size() > maximumBytes)
        return std::nullopt;
    KeyFile file;
    std::string pending; // a unit's line that goes on in the next one
    bool continuing = false;
    const auto take = [&](std::string_view line) {
        // Entries before the first header belong to no group and are ignored; this also keeps
        // back() below from being called on an empty list.
        if (file.groups.empty())
            return;
        // The first "=" separates, so a value may hold further ones: "Exec=env A=1 x" has the key
        // "Exec" and the value "env A=1 x".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return;
        const auto key = trimmed(line.substr(0, equals));
        if (key.empty())
            return;
        const auto value = trimmed(line.substr(equals + 1));
        file.groups.back().entries.push_back(
            {std::string(key), syntax == Syntax::desktopEntry ? unescaped(value) : std::string(value)});
    };
    for (const auto raw : lines(text)) {
        const auto line = trimmed(raw);
        const bool comment = line.starts_with('#') || (syntax == Syntax::unit && line.starts_with(';'));
        // Tested before empty lines and headers, because while a line goes on the next one is part
        // of it even if it looks like "[Group]". An empty line ends the continuation.
        if (continuing) {
            // Comments between the pieces of a continued line are left out of it.
            if (comment)
                continue;
            if (syntax == Syntax::unit && line.ends_with('\\')) {
                // A space stands in for the backslash and line break, so words on the two lines do
                // not run together: "A=x\" followed by "y" gives "x y".
                pending += ' ';
                pending += line.substr(0, line.size() - 1);
                continue;
            }
            pending += ' ';
            pending += line;
            continuing = false;
            take(pending);
            continue;
        }
        if (line.empty() || comment)
            continue;
        if (const auto header = groupHeader(line)) {
            file.groups.push_back({std::string(*header), {}});
            continue;
        }
        if (syntax == Syntax::unit && line.ends_with('\\')) {
            pending.assign(line.substr(0, line.size() - 1));
            continuing = true;
            continue;
        }
        take(line);
    }
    // A backslash on the last line leaves the entry pending, and it would be lost without this.
    if (continuing)
        take(pending);
    return file;
}

std::optional<std::string> KeyFile::value(std::string_view group, std::string_view key) const {
    std::optional<std::string> found;
    for (const auto& each : groups) {
        if (each.name != group)
            continue;
        for (const auto& entry : each.entries)
            if (entry.key == key)
                found = entry.value;
    }
    return found;
}

std::vector<std::string> KeyFile::values(std::string_view group, std::string_view key) const {
    std::vector<std::string> found;
    for (const auto& each : groups) {
        if (each.name != group)
            continue;
        for (const auto& entry : each.entries) {
            if (entry.key != key)
                continue;
            // An empty value resets the list: "A=1", "A=" and "A=2" give just "2".
            if (entry.value.empty())
                found.clear();
            else
                found.push_back(entry.value);
        }
    }
    return found;
}

bool KeyFile::hasGroup(std::string_view group) const {
    for (const auto& each : groups)
        if (each.name == group)
            return true;
    return false;
}

// Sets the key in the group, or removes it when value is absent. The value is written as given,
// with no escaping, so one meant for a desktop entry must already be in its escaped form.
std::string KeyFile::withValue(std::string_view text, std::string_view group, std::string_view key,
                               std::optional<std::string_view> value) {
    std::string result;
    bool inGroup = false;
    bool groupSeen = false;
    bool written = false;
    const auto writeValue = [&] {
        // The flag limits the text to one line for the key, however often the group or the key is
        // repeated.
        if (value && !written) {
            result += std::string(key) + "=" + std::string(*value) + "\n";
            written = true;
        }
    };
    auto all = lines(text);
    // The text's last line break leaves one empty piece behind it.
    if (!all.empty() && all.back().empty())
        all.pop_back();
    for (const auto raw : all) {
        const auto line = trimmed(raw);
        if (const auto header = groupHeader(line)) {
            // The group is ending without the key having been met, so it is added before the next
            // header. If a later repetition of the group does hold the key, that line is dropped,
            // and the new value stays the one that value() finds.
            if (inGroup)
                writeValue();
            inGroup = *header == group;
            groupSeen = groupSeen || inGroup;
        } else if (inGroup && !line.starts_with('#')) {
            const auto equals = line.find('=');
            if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == key) {
                // The first of its lines takes the new value, the others go.
                writeValue();
                continue;
            }
        }
        // The untrimmed line is copied, so indentation and carriage returns stay as they were.
        result += raw;
        result += '\n';
    }
    // The last group has no header after it to trigger the write.
    if (inGroup)
        writeValue();
    // A missing group is created at the end for a new value; for a removal there is nothing to do.
    // The loop ends its lines with a break, so the header starts on a line of its own.
    if (!groupSeen && value) {
        result += "[" + std::string(group) + "]\n";
        writeValue();
    }
    return result;
}

} // namespace corvella
