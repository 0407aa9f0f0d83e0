/*
 * Derives a bundle identifier from the name of a Library entry and decides whether an installed
 * application still accounts for it. bundleID takes off one known suffix and checks the shape
 * strictly, while isOrphan shortens an identifier from its end and asks the caller's isInstalled
 * about each form. Both rely on split, which keeps empty parts for the first and drops them for
 * the second.
 */
#include "CorvellaCore/Cleanup/OrphanLeftovers.h"

#include "CorvellaCore/Cleanup/CleanupText.h"

#include <vector>

namespace corvella::OrphanLeftovers {
namespace {

constexpr std::array<std::string_view, 3> suffixes{".plist", ".savedstate", ".binarycookies"};

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split(std::string_view text, bool keepEmpty) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const auto dot = text.find('.', from);
        const auto part = text.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
        if (keepEmpty || !part.empty())
            parts.push_back(part);
        if (dot == std::string_view::npos)
            return parts;
        from = dot + 1;
    }
}

} // namespace

std::optional<std::string> bundleID(std::string_view entry) {
    // Only ASCII suffixes are compared, so lower-casing ASCII letters is enough to find one; the
    // entry keeps its own bytes.
    std::string lower(entry);
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    auto candidate = entry;
    for (const auto suffix : suffixes) {
        if (lower.size() >= suffix.size() && std::string_view(lower).substr(lower.size() - suffix.size()) == suffix) {
            candidate = entry.substr(0, entry.size() - suffix.size());
            break;
        }
    }
    // Empty parts are kept so that "com..Editor" or a trailing dot is refused below instead of
    // being closed up.
    const auto parts = split(candidate, true);
    if (parts.size() < 3)
        return std::nullopt;
    const auto first = parts.front();
    if (first.size() < 2 || first.size() > 6)
        return std::nullopt;
    for (const char c : first) {
        if (!isLetter(c))
            return std::nullopt;
    }
    for (const auto part : parts) {
        if (part.empty())
            return std::nullopt;
        for (const char c : part) {
            if (!isLetter(c) && !isDigit(c) && c != '-' && c != '_')
                return std::nullopt;
        }
    }
    return std::string(candidate);
}

bool isOrphan(std::string_view bundleID, const std::function<bool(const std::string&)>& isInstalled) {
    // Identifiers under Apple's prefix are never reported as orphans, and isInstalled is not asked
    // about them.
    if (CleanupText::lowerCased(bundleID).starts_with("com.apple."))
        return false;
    const auto parts = split(bundleID, false);
    // For "com.example.Editor.helper" this asks about all four parts, then "com.example.Editor",
    // and stops before "com.example", which would name a vendor rather than an application.
    for (auto n = parts.size(); n >= 3; --n) {
        std::string candidate;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0)
                candidate += '.';
            candidate += parts[i];
        }
        if (isInstalled(candidate))
            return false;
    }
    return true;
}

} // namespace corvella::OrphanLeftovers
