/*
 * Recognises Flatpak apps and AppImages from names, header bytes, 7-Zip listings and control-group
 * text, all handed in as strings; nothing here opens a file. Listings go through listedEntries,
 * which yields maps of fields: embeddedEntry picks a desktop entry from them and isEmbeddedFile
 * confirms a single regular file. For an entry that is a link, embeddedLinkTarget turns the link's
 * target into a path inside the image. The maps hold views into the listing, so its text must
 * outlive them.
 */
#include "CorvellaCore/Cleanup/PackagedApps.h"

#include "CorvellaCore/Cleanup/CleanupText.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace corvella::PackagedApps {

namespace {

bool isIDCharacter(char c, bool allowDash) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (allowDash && c == '-');
}

} // namespace

bool isFlatpakID(std::string_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = name.find('.', start);
        const auto part =
            name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const bool last = dot == std::string_view::npos;
        if (part.empty() || (part.front() >= '0' && part.front() <= '9'))
            return false;
        for (const char c : part) {
            // The dash is allowed only once no further dot follows: "org.example.my-app" passes,
            // "org.my-app.Editor" does not.
            if (!isIDCharacter(c, last))
                return false;
        }
        ++parts;
        if (last)
            break;
        start = dot + 1;
    }
    return parts >= 3;
}

bool isAppImageHeader(std::string_view firstBytes) {
    // The length is checked first because offsets up to 10 are read. The literal is in two pieces
    // because a hex escape takes every hex digit after it, so the "E" of "ELF" would otherwise
    // become part of the escape.
    return firstBytes.size() >= 11 &&
           firstBytes.substr(0, 4) == "\x7f"
                                      "ELF" &&
           firstBytes[8] == 'A' && firstBytes[9] == 'I' && (firstBytes[10] == 1 || firstBytes[10] == 2);
}

bool hasAppImageName(std::string_view fileName) {
    constexpr std::string_view ending = ".appimage";
    // The name must be longer than the ending, so a file called just ".AppImage" does not count
    // and a stem is never empty.
    return fileName.size() > ending.size() &&
           CleanupText::lowerCased(fileName.substr(fileName.size() - ending.size())) == ending;
}

std::string appImageStem(std::string_view fileName) {
    if (hasAppImageName(fileName))
        fileName.remove_suffix(9);
    return std::string(fileName);
}

std::string integratedIdentifier(std::string_view desktopFileName) {
    if (desktopFileName.ends_with(".desktop"))
        desktopFileName.remove_suffix(8);
    constexpr std::string_view prefix = "appimagekit_";
    if (desktopFileName.starts_with(prefix)) {
        const auto rest = desktopFileName.substr(prefix.size());
        const auto dash = rest.find('-');
        const auto digest = rest.substr(0, dash);
        const bool hex =
            !digest.empty() && digest.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        // The prefix goes only when a hex digest, a dash and a non-empty rest follow it.
        // "appimagekit_1a2b-foo-bar.desktop" gives "foo-bar", since the first dash ends the
        // digest; "appimagekit_tool.desktop" keeps its whole name, "appimagekit_tool".
        if (dash != std::string_view::npos && hex && dash + 1 < rest.size())
            return std::string(rest.substr(dash + 1));
    }
    return std::string(desktopFileName);
}

bool isDesktopFileID(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.front() == '-')
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return isIDCharacter(c, true) || c == '.'; });
}

namespace {

// One entry of 7-Zip's technical listing ("l -slt -ba"): its fields by name.
using ListedEntry = std::map<std::string_view, std::string_view>;

// The entries of 7-Zip's technical listing; none for a listing that is not one: a line that is no
// "Key = Value", a key given twice in an entry, an entry without a path.
std::optional<std::vector<ListedEntry>> listedEntries(std::string_view listing) {
    std::vector<ListedEntry> entries;
    ListedEntry fields;
    // Closes the entry being gathered. With no fields there is nothing to close, so repeated blank
    // lines and one at the end do no harm; false means an entry had no path, which spoils the
    // whole listing.
    const auto endEntry = [&] {
        if (fields.empty())
            return true;
        if (!fields.contains("Path"))
            return false;
        entries.push_back(std::move(fields));
        // A moved-from map has no specified content, so it is cleared before the next entry's
        // fields go in.
        fields.clear();
        return true;
    };
    std::size_t start = 0;
    // With "<=" the empty piece after a final newline is still handled, as one more blank line. An
    // empty listing therefore gives an empty list, not a refusal.
    while (start <= listing.size()) {
        auto end = listing.find('\n', start);
        if (end == std::string_view::npos)
            end = listing.size();
        auto line = listing.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty()) {
            if (!endEntry())
                return std::nullopt;
            continue;
        }
        // The first " = " separates key from value, so a value may hold another: "Path = a =
        // b.desktop" gives the path "a = b.desktop".
        const auto separator = line.find(" = ");
        if (separator == std::string_view::npos) {
            // 7-Zip ends a field without a value at its "=".
            if (!line.ends_with(" ="))
                return std::nullopt;
            if (!fields.emplace(line.substr(0, line.size() - 2), std::string_view{}).second)
                return std::nullopt;
            continue;
        }
        if (!fields.emplace(line.substr(0, separator), line.substr(separator + 3)).second)
            return std::nullopt;
    }
    // The last entry need not be followed by a blank line, so it is closed here.
    if (!endEntry())
        return std::nullopt;
    return entries;
}

// The kind an entry's mode gives ('-' a regular file, 'l' a link, 'd' a folder, …); none for a
// folder and for an entry without a mode.
std::optional<char> listedKind(const ListedEntry& entry) {
    const auto mode = entry.find("Mode");
    const auto folder = entry.find("Folder");
    if (mode == entry.end() || mode->second.empty() || (folder != entry.end() && folder->second == "+"))
        return std::nullopt;
    return mode->second.front();
}

// Whether the entry's size is given and at most `sizeLimit`.
bool fitsIn(const ListedEntry& entry, std::uint64_t sizeLimit) {
    const auto field = entry.find("Size");
    if (field == entry.end() || field->second.empty())
        return false;
    const auto size = field->second;
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
    // The number must fill the whole field: "12 KB" stops early and a value beyond 64 bits reports
    // an error, and both count as not fitting.
    return error == std::errc{} && end == size.data() + size.size() && bytes <= sizeLimit;
}

} // namespace

std::optional<EmbeddedEntry> embeddedEntry(std::string_view listing, std::uint64_t sizeLimit) {
    constexpr std::string_view ending = ".desktop";
    const auto entries = listedEntries(listing);
    if (!entries)
        return std::nullopt;
    // The regular files and the links among the candidates: a link counts only where there is no
    // regular file.
    struct Candidates {
        std::optional<std::string> found;
        bool seen = false;
        bool ambiguous = false;
    } files, links;
    for (const auto& entry : *entries) {
        const auto name = entry.at("Path");
        const auto kind = listedKind(entry);
        if (name.find('/') != std::string_view::npos || name.size() <= ending.size() ||
            !name.ends_with(ending) || (kind != '-' && kind != 'l'))
            continue;
        auto& candidates = kind == '-' ? files : links;
        // This reads "seen" before it is set, so the first candidate of a kind passes and the
        // second makes that kind ambiguous.
        candidates.ambiguous = candidates.ambiguous || candidates.seen;
        candidates.seen = true;
        // An unusable candidate also makes its kind ambiguous. Since any regular file takes
        // precedence over links below, an oversized file beside a good link gives no entry at all,
        // rather than the link.
        if (fitsIn(entry, sizeLimit) && isDesktopFileID(name.substr(0, name.size() - ending.size())))
            candidates.found = std::string(name);
        else
            candidates.ambiguous = true;
    }
    const auto& chosen = files.seen ? files : links;
    if (chosen.ambiguous || !chosen.found)
        return std::nullopt;
    return EmbeddedEntry{*chosen.found, !files.seen};
}

std::optional<std::string> embeddedLinkTarget(std::string_view target) {
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from being negative where char is
    // signed and so passing for control characters.
    if (target.empty() || target.front() == '/' || std::any_of(target.begin(), target.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\';
        }))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Resolves the target by its text alone: "usr/./share/../foo.desktop" becomes
    // "usr/foo.desktop", while "usr/../../foo" is refused at the second "..", when no part is left
    // to take back.
    while (start <= target.size()) {
        auto end = target.find('/', start);
        if (end == std::string_view::npos)
            end = target.size();
        const auto part = target.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty())
        return std::nullopt;
    std::string path;
    for (const auto part : parts)
        path.append(path.empty() ? "" : "/").append(part);
    return path;
}

bool isEmbeddedFile(std::string_view listing, std::string_view path, std::uint64_t sizeLimit) {
    const auto entries = listedEntries(listing);
    // The null and count checks must come first, as front() needs an entry. "Path" is present in
    // each entry that listedEntries returns, so at() does not throw here.
    return entries && entries->size() == 1 && entries->front().at("Path") == path &&
           listedKind(entries->front()) == '-' && fitsIn(entries->front(), sizeLimit);
}

std::optional<std::string> flatpakIDOfControlGroups(std::string_view cgroupText) {
    constexpr std::string_view marker = "app-flatpak-";
    // A marker whose unit does not fit is passed over and the search goes on one character later,
    // so a later line or a nested unit can still give the id.
    for (auto at = cgroupText.find(marker); at != std::string_view::npos;
         at = cgroupText.find(marker, at + 1)) {
        auto unit = cgroupText.substr(at + marker.size());
        unit = unit.substr(0, unit.find_first_of("/\n"));
        if (!unit.ends_with(".scope"))
            continue;
        unit.remove_suffix(6);
        // The last dash is the one before the number, because an id may hold dashes itself:
        // "org.example.my-app-42" splits into "org.example.my-app" and "42".
        const auto dash = unit.rfind('-');
        if (dash == std::string_view::npos || dash + 1 == unit.size() ||
            unit.substr(dash + 1).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const auto id = unit.substr(0, dash);
        if (isFlatpakID(id))
            return std::string(id);
    }
    return std::nullopt;
}

} // namespace corvella::PackagedApps
