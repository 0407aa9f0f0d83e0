/*
 * Judges and builds names for an extraction by working on strings alone. It decides whether a name
 * looks like an archive, derives a folder name from it, finds a free variant of a path and
 * recognises staging folders. The disk is consulted only through the `exists` callback that
 * uniquePath receives. The suffix tables are in lower case, so names are lowercased before they
 * are compared, while results are cut from the original spelling.
 */
#include "CorvellaCore/Extract/ExtractNaming.h"

#include <algorithm>
#include <array>
#include <regex>
#include <string_view>

namespace corvella::ExtractNaming {

namespace {

// No suffix here is the ending of another, so the order of the list does not affect which one
// matches.
constexpr std::array<std::string_view, 9> tarStreams{".tar.gz", ".tgz", ".tar.bz2", ".tbz2", ".tbz",
                                                     ".tar.xz", ".txz", ".tar.zst", ".tzst"};

constexpr std::array<std::string_view, 13> archiveExtensions{"zip", "rar", "7z",  "tar", "gz",  "bz2", "xz",
                                                             "zst", "cab", "iso", "arj", "lzh", "lha"};

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// A path that ends in a slash gives an empty component.
std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text after the last dot of a name; none when the only dot begins the name.
std::string pathExtension(const std::string& component) {
    const auto dot = component.rfind('.');
    // ".profile" therefore has no extension, and "name." yields an empty one too.
    if (dot == std::string::npos || dot == 0)
        return {};
    return component.substr(dot + 1);
}

bool isUsableName(const std::string& name) {
    return !name.empty() && name != "." && name != "..";
}

} // namespace

bool holdsTar(const std::string& name) {
    const std::string lower = lowercased(name);
    return std::any_of(tarStreams.begin(), tarStreams.end(),
                       [&](std::string_view suffix) { return lower.ends_with(suffix); });
}

bool looksLikeArchive(const std::string& name) {
    const std::string lower = lowercased(name);
    if (holdsTar(lower))
        return true;
    const std::string extension = pathExtension(lastComponent(lower));
    if (std::find(archiveExtensions.begin(), archiveExtensions.end(), extension) != archiveExtensions.end())
        return true;
    // Both patterns run on the lowercased name and need no icase flag. They catch parts such as
    // "a.r00", "a.z01" and "a.001"; "a.part1.rar" has already passed through its "rar" extension.
    static const std::regex volume(R"(.+\.[rz]\d{2})");
    static const std::regex split(R"(.+\.\d{3})");
    return std::regex_match(lower, volume) || std::regex_match(lower, split);
}

std::string folderName(const std::string& archiveName) {
    static const std::regex rarParts(R"((.+)\.part\d+\.rar)", std::regex::icase | std::regex::ECMAScript);
    static const std::regex rawSplit(R"((.+)\.\d{3})", std::regex::icase | std::regex::ECMAScript);
    // Each result of folderName goes through this check. "Archive" is used only when the archive's
    // own name is empty, "." or "..".
    const auto usable = [&](std::string candidate) {
        if (isUsableName(candidate))
            return candidate;
        // A name made only of dots ("...zip", "..part1.rar") would name the destination or its
        // parent; the archive's own name is always a new entry there.
        return isUsableName(archiveName) ? archiveName : std::string("Archive");
    };

    std::smatch match;
    if (std::regex_match(archiveName, match, rarParts))
        return usable(match[1].str());
    // The split number comes off first, to expose the suffix beneath it: "logs.tar.gz.001" becomes
    // "logs.tar.gz" here and "logs" in the loop below.
    const std::string base = std::regex_match(archiveName, match, rawSplit) ? match[1].str() : archiveName;
    const std::string lowerBase = lowercased(base);
    for (std::string_view suffix : tarStreams) {
        // The double suffix is removed as one; the plain extension rule would leave "logs.tar". A
        // file named just ".tar.gz" leaves nothing, so it keeps its whole name.
        if (lowerBase.ends_with(suffix))
            return usable(base.substr(0, base.size() - suffix.size()));
    }
    // Only the last extension goes, so "report.v2.zip" gives "report.v2". A name without one, such
    // as ".zip", is kept whole.
    const std::string extension = pathExtension(base);
    if (extension.empty())
        return usable(base);
    std::string stripped = base.substr(0, base.size() - extension.size() - 1);
    return usable(stripped.empty() ? base : stripped);
}

std::string uniquePath(const std::string& path, bool isDirectory,
                       const std::function<bool(const std::string&)>& exists) {
    if (!exists(path))
        return path;
    const auto slash = path.rfind('/');
    // The folder keeps its trailing slash, so the candidate can be joined by plain concatenation;
    // a bare name has an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string component = slash == std::string::npos ? path : path.substr(slash + 1);
    // A taken file "/d/a.txt" becomes "/d/a 2.txt", while a directory "/d/v1.2" becomes "/d/v1.2
    // 2", because its dot is part of the name.
    const std::string extension = isDirectory ? std::string() : pathExtension(component);
    const std::string base =
        extension.empty() ? component : component.substr(0, component.size() - extension.size() - 1);
    // The count has no upper limit, so `exists` must turn false for some number or the loop does
    // not end.
    for (unsigned long long n = 2;; ++n) {
        std::string candidate = folder + base + " " + std::to_string(n);
        if (!extension.empty())
            candidate += "." + extension;
        if (!exists(candidate))
            return candidate;
    }
}

bool isStagingName(const std::string& name) {
    constexpr std::string_view prefix = ".Corvella-";
    constexpr std::string_view layout = "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";
    // The exact length, 10 + 36 = 46 characters, is checked first, which keeps every index in the
    // loop within the name.
    if (name.size() != prefix.size() + layout.size() || !name.starts_with(prefix))
        return false;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const char c = name[prefix.size() + i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        // Dashes must stand exactly where the layout has them, and every X needs a digit or A to
        // F. Lower-case hex is rejected, so a UUID printed in lower case does not count as a
        // staging name.
        if (layout[i] == '-' ? c != '-' : !hex)
            return false;
    }
    return true;
}

} // namespace corvella::ExtractNaming
