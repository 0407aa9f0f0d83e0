/*
 * Reads and rewrites the group-and-key text of MIME association files, working on strings alone
 * with no file access. Text is cut into lines, a flag follows whether the current line lies in the
 * wanted group, and key and value are parsed from that line when needed. The readers stop at the
 * first matching key. The two writers copy lines into an output list, remember a position for new
 * entries, and join the list again at the end.
 */
#include "CorvellaCore/Extract/MimeAppsList.h"

#include <algorithm>
#include <string_view>

namespace corvella::MimeAppsList {

namespace {

constexpr std::string_view defaultsGroup = "[Default Applications]";

// Strips carriage returns along with blanks, so files with CRLF line ends match the same headers
// and keys. Text of nothing but these characters gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The views point into `text`, which must outlive them. A final newline adds no empty line:
// "a\n\nb\n" gives "a", "" and "b". Carriage returns stay, so a line copied to the output keeps
// its own.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            result.push_back(text.substr(start));
            break;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// A lone "[" fails, since its last character is not "]".
bool isGroupHeader(std::string_view line) {
    const auto text = trimmed(line);
    return !text.empty() && text.front() == '[' && text.back() == ']';
}

// The key of an entry line, or none for comments, blank lines and headers.
std::optional<std::string_view> keyOf(std::string_view line) {
    const auto text = trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == '[')
        return std::nullopt;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return trimmed(text.substr(0, equals));
}

// Call it only on a line for which `keyOf` gave a key, as it relies on the "=" being there. The
// cut is at the first "=", so later ones belong to the value.
std::string_view valueOf(std::string_view line) {
    const auto text = trimmed(line);
    return trimmed(text.substr(text.find('=') + 1));
}

} // namespace

namespace {

std::vector<std::string> identifiersIn(std::string_view value) {
    std::vector<std::string> identifiers;
    std::size_t start = 0;
    // The bound includes the size itself, where the cut is merely empty. Once the last piece is
    // taken, `start` becomes size + 1 and the loop ends. "a.desktop;;b.desktop;" gives two
    // identifiers, the empty pieces being dropped.
    while (start <= value.size()) {
        auto end = value.find(';', start);
        if (end == std::string_view::npos)
            end = value.size();
        const auto identifier = trimmed(value.substr(start, end - start));
        if (!identifier.empty())
            identifiers.emplace_back(identifier);
        start = end + 1;
    }
    return identifiers;
}

} // namespace

std::optional<std::vector<std::string>> listed(const std::string& text, std::string_view group,
                                               const std::string& mimeType) {
    bool inGroup = false;
    for (const std::string_view line : lines(text)) {
        if (isGroupHeader(line)) {
            inGroup = trimmed(line) == group;
            continue;
        }
        // A line without a key compares unequal to any type, even an empty one, so `valueOf` is
        // reached only for real entries.
        if (inGroup && keyOf(line) == std::string_view(mimeType))
            return identifiersIn(valueOf(line));
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> defaults(const std::string& text, const std::string& mimeType) {
    return listed(text, defaultsGroup, mimeType);
}

std::vector<std::string> desktopEntryTypes(const std::string& text) {
    return listed(text, "[Desktop Entry]", "MimeType").value_or(std::vector<std::string>{});
}

std::string withDefault(const std::string& text, const std::string& mimeType, const std::string& desktopId) {
    const std::string entry = mimeType + "=" + desktopId;
    std::vector<std::string> out;
    bool inGroup = false;
    bool sawGroup = false;
    bool written = false;
    // Where an entry goes when the group has none: after its last non-blank line.
    std::optional<std::size_t> insertAt;
    for (const std::string_view line : lines(text)) {
        if (isGroupHeader(line)) {
            inGroup = trimmed(line) == defaultsGroup;
            if (inGroup) {
                sawGroup = true;
                // The header is not yet in `out`, so this is the index just after it, the right
                // place when the group turns out empty.
                insertAt = out.size() + 1;
            }
            out.emplace_back(line);
            continue;
        }
        // The first entry of the type is replaced where it stands; further ones are dropped, also
        // those in a repeated group.
        if (inGroup && keyOf(line) == std::string_view(mimeType)) {
            if (!written)
                out.push_back(entry);
            written = true;
            continue;
        }
        out.emplace_back(line);
        // Blank lines don't move the position, so a new entry joins the group's entries rather
        // than landing behind the gap before the next header.
        if (inGroup && !trimmed(line).empty())
            insertAt = out.size();
    }
    if (!written) {
        if (sawGroup) {
            // `insertAt` is sure to hold a value here, as it is set together with `sawGroup`.
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(*insertAt), entry);
        } else {
            if (!out.empty() && !trimmed(out.back()).empty())
                out.emplace_back();
            out.emplace_back(defaultsGroup);
            out.push_back(entry);
        }
    }
    // Each line gets a newline, so the result ends in one even if the input did not.
    std::string result;
    for (const std::string& line : out)
        result += line + "\n";
    return result;
}

std::string withCachedApplication(const std::string& cacheText, const std::string& desktopId,
                                  const std::vector<std::string>& typesAsGiven) {
    constexpr std::string_view cacheGroup = "[MIME Cache]";
    // Each type once: a repeat would find its key already there and be added again at every call.
    std::vector<std::string> types;
    for (const std::string& type : typesAsGiven)
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    std::vector<std::string> out;
    // Runs parallel to `types`: true once the group has shown a key for the type at that index.
    std::vector<bool> listedFor(types.size(), false);
    bool inGroup = false;
    bool sawGroup = false;
    bool changed = false;
    // Where the keys of types the cache lacks go: after the group's last non-blank line.
    std::size_t insertAt = 0;
    for (const std::string_view line : lines(cacheText)) {
        if (isGroupHeader(line)) {
            inGroup = trimmed(line) == cacheGroup;
            if (inGroup) {
                sawGroup = true;
                insertAt = out.size() + 1;
            }
            out.emplace_back(line);
            continue;
        }
        const auto key = inGroup ? keyOf(line) : std::nullopt;
        if (!key) {
            out.emplace_back(line);
            if (inGroup && !trimmed(line).empty())
                insertAt = out.size();
            continue;
        }
        // With types {"text/plain"} and id "x.desktop", "text/plain=a.desktop;" becomes
        // "text/plain=a.desktop;x.desktop;", while "image/png=x.desktop;" loses its only
        // identifier and the line goes.
        const auto claimed = std::find(types.begin(), types.end(), *key);
        std::vector<std::string> identifiers = identifiersIn(valueOf(line));
        const bool listed = std::find(identifiers.begin(), identifiers.end(), desktopId) != identifiers.end();
        bool lineChanged = false;
        if (claimed != types.end()) {
            listedFor[static_cast<std::size_t>(claimed - types.begin())] = true;
            if (!listed) {
                identifiers.push_back(desktopId);
                lineChanged = true;
            }
        } else if (listed) {
            identifiers.erase(std::remove(identifiers.begin(), identifiers.end(), desktopId),
                              identifiers.end());
            lineChanged = true;
        }
        changed = changed || lineChanged;
        // A dropped line leaves `insertAt` alone, which still points behind the last line kept.
        if (identifiers.empty())
            continue;
        // Only a changed line is built anew; others are copied whole, keeping their spacing.
        if (lineChanged) {
            std::string entry(*key);
            entry += '=';
            for (const std::string& identifier : identifiers)
                entry += identifier + ";";
            out.push_back(std::move(entry));
        } else {
            out.emplace_back(line);
        }
        insertAt = out.size();
    }
    std::vector<std::string> added;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (!listedFor[i] &&
            std::find(added.begin(), added.end(), types[i] + "=" + desktopId + ";") == added.end())
            added.push_back(types[i] + "=" + desktopId + ";");
    // Returning the input itself, rather than the joined lines, also preserves a missing final
    // newline.
    if (!changed && added.empty())
        return cacheText;
    if (!added.empty() && !sawGroup) {
        if (!out.empty() && !trimmed(out.back()).empty())
            out.emplace_back();
        out.emplace_back(cacheGroup);
        // With the group just made at the end, the new keys follow its header directly.
        insertAt = out.size();
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
    std::string result;
    for (const std::string& line : out)
        result += line + "\n";
    return result;
}

} // namespace corvella::MimeAppsList
