#pragma once

#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "Host/AppBundles.h"
#include "Host/FileTree.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The installed application bundles of the two application folders: which lie there, with the
// identifier and name of each. Needs no running watcher; the uninstaller builds its lists with it.
class AppRemovalWatcher {
public:
    using App = AppRemoval::App;

    // "/Applications", then the user's own "Applications" folder.
    static std::vector<std::string> roots(const std::string& home);
    // The bundle paths directly in `root` and one folder below it. Hidden names are passed over at
    // the top; links to bundles are never taken, so a link is never mistaken for the application.
    static std::vector<std::string> appPaths(const std::string& root, const host::FileTree& files);
    // The application at `path`; none without a readable identifier, or when it is protected.
    static std::optional<App> app(const std::string& path, const host::AppBundles& bundles);
    // Every application of the roots, by path.
    static AppRemoval::Index index(const std::vector<std::string>& roots, const host::FileTree& files,
                                   const host::AppBundles& bundles);
};

} // namespace corvella
