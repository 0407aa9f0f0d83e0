/*
 * Decides from a path's text whether it lies in a trash folder. The home trashes are tried first;
 * after that the path is walked once, component by component, remembering the previous one because
 * ".Trash" counts only together with the user id after it.
 */
#include "CorvellaCore/Cleanup/TrashFolders.h"

#include "CorvellaCore/Cleanup/CleanupText.h"

#include <algorithm>

namespace corvella::TrashFolders {

namespace {

bool isUserId(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool isInsideTrash(std::string_view path, const std::vector<std::string>& homeTrashes) {
    if (std::any_of(homeTrashes.begin(), homeTrashes.end(),
                    [&](const std::string& trash) { return CleanupText::isAtOrBelow(path, trash); }))
        return true;
    constexpr std::string_view volumeTrash = ".Trash";
    std::string_view previous;
    std::size_t start = 0;
    // Equality is allowed so that a path ending in "/" still gets its last, empty component, which
    // matches nothing and ends the loop.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // The offset is 7, the length of ".Trash-", so ".Trash-1000" leaves "1000" to be checked.
        if (part.starts_with(".Trash-") && isUserId(part.substr(volumeTrash.size() + 1)))
            return true;
        if (previous == volumeTrash && isUserId(part))
            return true;
        // Empty components are skipped, so ".Trash//501" matches like ".Trash/501".
        if (!part.empty())
            previous = part;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return false;
}

} // namespace corvella::TrashFolders
