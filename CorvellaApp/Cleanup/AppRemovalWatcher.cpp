#include "CorvellaApp/Cleanup/AppRemovalWatcher.h"

#include "CorvellaCore/Cleanup/AppLeftovers.h"

#include <filesystem>

namespace corvella {
namespace {

std::vector<std::string> listed(const host::FileTree& files, const std::string& folder) {
    try {
        return files.listNames(folder);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::vector<std::string> AppRemovalWatcher::roots(const std::string& home) {
    return {"/Applications", home + "/Applications"};
}

std::vector<std::string> AppRemovalWatcher::appPaths(const std::string& root, const host::FileTree& files) {
    std::vector<std::string> result;
    for (const auto& name : listed(files, root)) {
        if (name.starts_with("."))
            continue;
        const auto path = root + "/" + name;
        const auto status = files.status(path);
        if (!status || status->kind == host::FileTree::Kind::symbolicLink)
            continue;
        if (name.ends_with(".app")) {
            result.push_back(path);
            continue;
        }
        if (status->kind != host::FileTree::Kind::directory)
            continue;
        for (const auto& child : listed(files, path)) {
            const auto childPath = path + "/" + child;
            if (child.ends_with(".app") && !files.isSymbolicLink(childPath))
                result.push_back(childPath);
        }
    }
    return result;
}

std::optional<AppRemovalWatcher::App> AppRemovalWatcher::app(const std::string& path,
                                                             const host::AppBundles& bundles) {
    const auto info = bundles.readPropertyList(path + "/Contents/Info.plist");
    if (!info)
        return std::nullopt;
    const auto identifier = info->find("CFBundleIdentifier");
    if (identifier == info->end() || !identifier->second.text())
        return std::nullopt;
    const auto& bundleID = *identifier->second.text();
    if (AppLeftovers::isProtected(bundleID, path) || AppLeftovers::isOwnIdentifier(bundleID))
        return std::nullopt;
    std::string name;
    if (const auto found = info->find("CFBundleName"); found != info->end() && found->second.text())
        name = *found->second.text();
    else
        name = std::filesystem::path(path).stem().string();
    return App{bundleID, name};
}

AppRemoval::Index AppRemovalWatcher::index(const std::vector<std::string>& roots, const host::FileTree& files,
                                           const host::AppBundles& bundles) {
    AppRemoval::Index result;
    for (const auto& root : roots) {
        for (const auto& path : appPaths(root, files)) {
            if (auto found = app(path, bundles))
                result.emplace(path, std::move(*found));
        }
    }
    return result;
}

} // namespace corvella
