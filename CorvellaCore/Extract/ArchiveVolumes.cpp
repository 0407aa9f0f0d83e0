/*
 * Groups the files of one folder into multi-part archive sets by name alone. The name is tried
 * against the schemes in a fixed order: ".partN.rar", then ".001", then a ".rar" or ".zip" head
 * with ".rNN" or ".zNN" parts. The first pattern that fits yields a stem, and the siblings with
 * that stem are gathered and sorted by number. From these come the file to open and the list of
 * parts; a name that fits no scheme stands alone.
 */
#include "CorvellaCore/Extract/ArchiveVolumes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <regex>

namespace corvella {

namespace {

// Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// Fails when the digits overflow a long long, which the unbounded \d+ of a ".partN.rar" name
// allows; such a sibling is then left out of the set.
std::optional<long long> number(const std::string& digits) {
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Each pattern is compiled once, on first use. Group 1 is the stem and group 2 the number, and
// numberedEntries relies on that order. The stem is greedy: "a.part1.part2.rar" gives "a.part1"
// and 2.
const std::regex& rarParts() {
    static const std::regex pattern(R"((.+)\.part(\d+)\.rar)", std::regex::icase | std::regex::ECMAScript);
    return pattern;
}
const std::regex& rawSplit() {
    static const std::regex pattern(R"((.+)\.(\d{3}))", std::regex::icase | std::regex::ECMAScript);
    return pattern;
}
// Exactly two digits are accepted, so "a.r00" is a part and "a.r100" is not.
const std::regex& oldRar() {
    static const std::regex pattern(R"((.+)\.r(\d{2}))", std::regex::icase | std::regex::ECMAScript);
    return pattern;
}
const std::regex& splitZip() {
    static const std::regex pattern(R"((.+)\.z(\d{2}))", std::regex::icase | std::regex::ECMAScript);
    return pattern;
}

struct Numbered {
    std::string name;
    std::string stem;
    long long number;
};

// The siblings that belong to the set of `stem`, sorted by their number (stable). Stems are
// compared without regard to letter case, so a set renamed in parts still holds together; but on
// a case-sensitive file system two different sets may differ only in case ("Movie.part2.rar"
// and "movie.part2.rar"). When such a clash shows (one number taken twice) only the siblings whose
// stem has exactly the wanted case are kept, so one set never swallows the other.
std::vector<Numbered> numberedEntries(const std::vector<std::string>& names, const std::regex& pattern,
                                      const std::string& stem) {
    const std::string wanted = lowercased(stem);
    std::vector<Numbered> kept;
    for (const std::string& name : names) {
        std::smatch match;
        if (!std::regex_match(name, match, pattern))
            continue;
        if (lowercased(match[1].str()) != wanted)
            continue;
        if (auto value = number(match[2].str()))
            kept.push_back({name, match[1].str(), *value});
    }
    // Numbers are compared as values, so part 10 follows part 9 even without zero padding.
    // Siblings with equal numbers keep their listing order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });

    bool clash = false;
    // Sorting has put equal numbers side by side, so comparing neighbours is enough to find a
    // clash. "a.part1.rar" and "a.part01.rar" share both number and stem, and are no clash.
    for (std::size_t i = 1; i < kept.size(); ++i)
        clash = clash || (kept[i].number == kept[i - 1].number && kept[i].stem != kept[i - 1].stem);
    if (clash) {
        std::vector<Numbered> exact;
        std::copy_if(kept.begin(), kept.end(), std::back_inserter(exact),
                     [&](const Numbered& entry) { return entry.stem == stem; });
        // When no sibling has the stem in exactly the wanted case, the mixed set is returned
        // rather than nothing.
        if (!exact.empty())
            return exact;
    }
    return kept;
}

std::vector<std::string> namesOf(const std::vector<Numbered>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const Numbered& entry : entries)
        names.push_back(entry.name);
    return names;
}

std::optional<std::string> firstNumberedOne(const std::vector<Numbered>& entries) {
    for (const Numbered& entry : entries) {
        if (entry.number == 1)
            return entry.name;
    }
    return std::nullopt;
}

} // namespace

ArchiveVolumes ArchiveVolumes::resolve(const std::string& name, const std::vector<std::string>& siblings) {
    std::smatch match;
    // This test must precede the ".rar" head test below, which would otherwise take "a.part1.rar"
    // as the head of a set with the stem "a.part1".
    if (std::regex_match(name, match, rarParts())) {
        const std::string stem = match[1].str();
        // The digit count of the given name sets the padding of a guessed first part:
        // "a.part03.rar" has width 2 and gives "a.part01.rar". A width of at least 1 keeps `width
        // - 1` from wrapping around.
        const std::size_t width = match[2].length() > 0 ? static_cast<std::size_t>(match[2].length()) : 1;
        const auto set = numberedEntries(siblings, rarParts(), stem);
        std::string first =
            firstNumberedOne(set).value_or(stem + ".part" + std::string(width - 1, '0') + "1.rar");
        // The parts come from the listing alone, so with no siblings the list is empty while
        // `first` still names a file.
        return {std::move(first), namesOf(set), false};
    }
    if (std::regex_match(name, match, rawSplit())) {
        const std::string stem = match[1].str();
        const auto set = numberedEntries(siblings, rawSplit(), stem);
        // Only number 1 counts as the first part; a sibling ending in ".000" sorts ahead of it in
        // the parts but is not chosen.
        std::string first = firstNumberedOne(set).value_or(stem + ".001");
        return {std::move(first), namesOf(set), true};
    }

    // In these two schemes the head carries no number: "a.rar" goes with "a.r00" and "a.r01",
    // "a.zip" with "a.z01".
    const std::pair<std::string, const std::regex*> pairs[] = {{"rar", &oldRar()}, {"zip", &splitZip()}};
    const std::string lowerName = lowercased(name);
    for (const auto& [extension, pattern] : pairs) {
        std::optional<std::string> stem;
        if (std::regex_match(name, match, *pattern))
            stem = match[1].str();
        else if (lowerName.size() > extension.size() + 1 && lowerName.ends_with("." + extension))
            stem = name.substr(0, name.size() - extension.size() - 1);
        if (!stem)
            continue;
        const auto set = numberedEntries(siblings, *pattern, *stem);
        // Without numbered siblings this is an ordinary single archive, so the search ends and the
        // name is returned as its own set.
        if (set.empty())
            break;
        const std::string head = *stem + "." + extension;
        // The head as the folder spells it: the exact spelling when present, else any case.
        std::optional<std::string> found;
        if (std::find(siblings.begin(), siblings.end(), head) != siblings.end())
            found = head;
        for (auto it = siblings.begin(); !found && it != siblings.end(); ++it) {
            if (lowercased(*it) == lowercased(head))
                found = *it;
        }
        // The head goes ahead of the numbered parts. If it is absent it is left out of the list,
        // yet still returned as `first`, so that the caller can tell which file is missing.
        std::vector<std::string> parts;
        if (found)
            parts.push_back(*found);
        for (const Numbered& entry : set)
            parts.push_back(entry.name);
        return {found.value_or(head), std::move(parts), false};
    }
    return {name, {name}, false};
}

} // namespace corvella
