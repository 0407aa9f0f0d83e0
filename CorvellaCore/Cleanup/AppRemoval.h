#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::AppRemoval {

// How long a vanished application is given to come back before it counts as removed.
inline constexpr double confirmationDelay = 30.0;
// Leftovers below this many bytes are not worth a notice.
inline constexpr std::int64_t minimumLeftoverBytes = 1'000'000;

// The forms an installed application takes: an application bundle ("X.app"), a Flatpak app (its
// installation's "app/<id>" folder) or an AppImage (one executable file).
enum class AppKind { bundle, flatpak, appImage };

// One indexed application.
struct App {
    std::string bundleID; // as the bundle's information list writes it; a Flatpak's app id
    std::string name;
    AppKind kind = AppKind::bundle;
    bool operator==(const App&) const = default;
};

// Where applications are installed.
struct AppFolders {
    std::vector<std::string> bundles = {};   // application bundles, directly inside and one folder deeper
    std::string userFlatpaks = {};           // the "app" folder of the user's Flatpak installation
    std::string systemFlatpaks = {};         // the "app" folder of the system's Flatpak installation
    std::vector<std::string> appImages = {}; // AppImage files, directly inside
    std::string desktopEntries = {};         // the user's applications folder, where AppImages are put
    std::string icons = {};                  // the user's icons folder, where their icons are integrated

    // Every folder that holds applications, each once, in the order above.
    std::vector<std::string> roots() const;
    bool operator==(const AppFolders&) const = default;
};

// Bundle path to application.
using Index = std::map<std::string, App>;

// The watched folder to rescan after a change at `path`: the folder itself, or a folder directly
// inside it that is not a bundle; nothing for changes inside bundles, deeper or elsewhere.
std::optional<std::string> rootForChange(std::string_view path, const std::vector<std::string>& roots);

// The path lies in a trash: a "/.Trash/" folder, a volume's "/.Trash-<uid>/" folder, or below one
// of `trashFolders` (the user's own freedesktop Trash).
bool isInTrash(std::string_view path, const std::vector<std::string>& trashFolders = {});

// The copies that still keep an application installed, in input order: those in no trash that
// `exists` confirms. `exists` is asked only about copies outside every trash.
std::vector<std::string> liveCopies(const std::vector<std::string>& paths,
                                    const std::function<bool(const std::string&)>& exists,
                                    const std::vector<std::string>& trashFolders = {});

// The maker's key of a bundle identifier: its first two non-empty parts, lower-cased.
std::string vendorKey(std::string_view bundleID);

// Maker's key to the name of the first application met with it.
std::map<std::string, std::string> vendors(const Index& apps);

} // namespace corvella::AppRemoval
