/*
 * Decides by name alone whether a folder entry belongs to an application. The bundle identifier is
 * tried first, then rules tied to particular folders, and the application's name last, so the
 * result tells which evidence matched. Separate checks single out protected applications and the
 * program's own identifiers.
 */
#include "CorvellaCore/Cleanup/AppLeftovers.h"

#include "CorvellaCore/Cleanup/CleanupText.h"

#include <algorithm>

namespace corvella::AppLeftovers {
namespace {

constexpr std::array<std::string_view, 4> suffixes{"", ".plist", ".savedstate", ".binarycookies"};
constexpr std::array<std::string_view, 3> foldersNamedAfterTheApp{"Application Support", "Caches", "Logs"};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

bool isHostIdentifier(std::string_view host) {
    if (host.empty())
        return false;
    std::size_t digits = 0;
    for (const char c : host) {
        if (c == '-')
            continue;
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
        ++digits;
    }
    // 36 characters with 32 digits leave four hyphens, the length of a UUID. Capitals are refused,
    // so match passes a lower-cased name.
    return (host.size() == 36 && digits == 32) || (host.size() == 12 && digits == 12);
}

std::optional<Match> match(std::string_view entry, std::string_view folder, std::string_view bundleID,
                           std::string_view appName) {
    const auto name = CleanupText::lowerCased(entry);
    const auto id = CleanupText::lowerCased(bundleID);
    if (id.empty())
        return std::nullopt;
    for (const auto suffix : suffixes) {
        // The exact length rules out longer identifiers: com.a.b matches com.a.b.plist but not
        // com.a.bc.plist.
        if (name.size() == id.size() + suffix.size() && name.starts_with(id) && endsWith(name, suffix))
            return Match::identifier;
    }
    if (folder == "Preferences/ByHost") {
        const auto prefix = id + ".";
        if (name.starts_with(prefix) && endsWith(name, ".plist")) {
            auto host = std::string_view(name).substr(prefix.size());
            // Cuts the six characters of ".plist"; the size test keeps the subtraction from
            // wrapping.
            host = host.substr(0, host.size() >= 6 ? host.size() - 6 : 0);
            if (isHostIdentifier(host))
                return Match::identifier;
            return std::nullopt;
        }
    }
    if (folder == "Group Containers" && endsWith(name, "." + id))
        return Match::identifier;
    if (std::find(foldersNamedAfterTheApp.begin(), foldersNamedAfterTheApp.end(), folder) !=
        foldersNamedAfterTheApp.end()) {
        // Names of one or two characters could too easily equal an unrelated entry.
        if (CleanupText::characterCount(appName) < 3)
            return std::nullopt;
        if (name == CleanupText::lowerCased(appName))
            return Match::name;
    }
    return std::nullopt;
}

bool isProtected(const std::optional<std::string>& bundleID, std::string_view path) {
    // The missing identifier is tested first, which makes the dereferences after it valid.
    return !bundleID || bundleID->starts_with("com.apple.") || path.starts_with("/System/") ||
           *bundleID == ownBundleID;
}

bool isOwnIdentifier(std::string_view bundleID) {
    const auto id = CleanupText::lowerCased(bundleID);
    // The added dot keeps an identifier that merely begins with the same letters from counting.
    return id == ownBundleID || id.starts_with(std::string(ownBundleID) + ".");
}

} // namespace corvella::AppLeftovers
