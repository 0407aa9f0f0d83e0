/*
 * Works on paths and identifiers as plain text to tell which application folder a change concerns,
 * which copies of an application still count, and which maker an identifier belongs to. The disk
 * is not read here: liveCopies leaves that to the caller's exists and uses isInTrash to rule
 * copies out first. vendors builds its keys with vendorKey, so a lookup in its result has to go
 * through vendorKey too.
 */
#include "CorvellaCore/Cleanup/AppRemoval.h"

#include "CorvellaCore/Cleanup/CleanupText.h"

#include <algorithm>

namespace corvella::AppRemoval {

std::vector<std::string> AppFolders::roots() const {
    std::vector<std::string> result;
    const auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(result.begin(), result.end(), folder) == result.end())
            result.push_back(folder);
    };
    for (const auto& folder : bundles)
        add(folder);
    add(userFlatpaks);
    add(systemFlatpaks);
    for (const auto& folder : appImages)
        add(folder);
    return result;
}

std::optional<std::string> rootForChange(std::string_view path, const std::vector<std::string>& roots) {
    std::string changed(path);
    // One trailing slash is dropped so that a folder reported as "/Applications/" equals the root
    // "/Applications". Roots are compared as written, so a root that itself ends in a slash would
    // not match here.
    if (!changed.empty() && changed.back() == '/')
        changed.pop_back();
    if (std::find(roots.begin(), roots.end(), changed) != roots.end())
        return changed;
    // The parent by path components: trailing slashes name no component of their own.
    auto trimmed = std::string_view(changed);
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.remove_suffix(1);
    const auto slash = trimmed.rfind('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    // For "/Applications" the last slash is at 0 and the text before it is empty, so the parent
    // has to be spelled out as "/".
    const auto parent = slash == 0 ? std::string("/") : std::string(trimmed.substr(0, slash));
    // With the root "/Applications", a change at "/Applications/Tools" gives "/Applications",
    // while "/Applications/X.app" and "/Applications/Tools/Sub" give nothing.
    if (std::find(roots.begin(), roots.end(), parent) != roots.end() && !changed.ends_with(".app"))
        return parent;
    return std::nullopt;
}

bool isInTrash(std::string_view path, const std::vector<std::string>& trashFolders) {
    if (path.find("/.Trash/") != std::string_view::npos)
        return true;
    // A match with no number after it, as in "/.Trash-old/", does not end the search, because a
    // real trash folder may follow further along the path.
    for (auto at = path.find("/.Trash-"); at != std::string_view::npos; at = path.find("/.Trash-", at + 1)) {
        // 8 is the length of "/.Trash-". In "/media/.Trash-1000/x" the digits run up to the slash,
        // which must be there: the trash folder itself does not count as lying in a trash.
        auto end = at + 8;
        const auto digitsStart = end;
        while (end < path.size() && path[end] >= '0' && path[end] <= '9')
            ++end;
        if (end > digitsStart && end < path.size() && path[end] == '/')
            return true;
    }
    for (const auto& folder : trashFolders) {
        if (!folder.empty() && path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/')
            return true;
    }
    return false;
}

std::vector<std::string> liveCopies(const std::vector<std::string>& paths,
                                    const std::function<bool(const std::string&)>& exists,
                                    const std::vector<std::string>& trashFolders) {
    std::vector<std::string> result;
    for (const auto& path : paths) {
        if (!isInTrash(path, trashFolders) && exists(path))
            result.push_back(path);
    }
    return result;
}

std::string vendorKey(std::string_view bundleID) {
    std::string key;
    int taken = 0;
    std::size_t from = 0;
    while (taken < 2 && from <= bundleID.size()) {
        const auto dot = bundleID.find('.', from);
        const auto part = bundleID.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
        // Empty parts are skipped without being counted, so ".com..Acme.App" still gives
        // "com.acme".
        if (!part.empty()) {
            if (taken > 0)
                key += '.';
            key += part;
            ++taken;
        }
        if (dot == std::string_view::npos)
            break;
        from = dot + 1;
    }
    return CleanupText::lowerCased(key);
}

std::map<std::string, std::string> vendors(const Index& apps) {
    std::map<std::string, std::string> result;
    // The index is sorted by path and emplace leaves an existing key alone, so the application
    // with the lowest path names the maker.
    for (const auto& [path, app] : apps)
        result.emplace(vendorKey(app.bundleID), app.name);
    return result;
}

} // namespace corvella::AppRemoval
