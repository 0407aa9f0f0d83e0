#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/Domain/PropertyValue.h"
#include "Host/FileFailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// Application bundles ("X.app" folders holding Contents/Info.plist) as the system knows them: their
// property lists, the copies registered for an identifier, their last use, the running ones. Every
// call is safe from any thread.
class AppBundles {
public:
    // One running process of an installed application: one whose program lies inside a bundle
    // (`bundlePath` the bundle), one of an AppImage (`bundlePath` the AppImage file), or one in the
    // sandbox of a Flatpak app (`flatpakID` its app id, `bundlePath` empty).
    struct RunningBundle {
        std::int32_t pid = 0;
        std::string bundlePath;
        std::string flatpakID = {};
        bool operator==(const RunningBundle&) const = default;
    };

    virtual ~AppBundles() = default;

    // The top-level dictionary of the property list file at `path` (XML or binary); none when it
    // is missing, unreadable, too large or not a dictionary.
    virtual std::optional<PropertyValue::Dictionary> readPropertyList(const std::string& path) const = 0;
    // The paths of every bundle the system knows with that identifier (compared without regard to
    // case), in no particular order. Copies in a trash may be among them.
    virtual std::vector<std::string> applicationPaths(const std::string& bundleID) const = 0;
    // When the bundle was last opened, where the system records it.
    virtual std::optional<Date> lastUsedDate(const std::string& bundlePath) const = 0;
    // The processes running from inside a bundle, from an AppImage or in a Flatpak app's sandbox.
    virtual std::vector<RunningBundle> runningBundles() const = 0;
    // Asks the process to quit in the ordinary way. Fails when it could not be asked.
    virtual Done<std::error_code> terminate(std::int32_t pid) = 0;
};

} // namespace corvella::host
