#pragma once

#include "CorvellaCore/Domain/EnumText.h"
#include "CorvellaCore/Domain/PropertyValue.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella {

// One background job as its property list describes it. Its identity is the list's path.
struct LaunchItem {
    // Where the property list lies.
    enum class Scope {
        userAgent,    // the user's own Library/LaunchAgents
        globalAgent,  // /Library/LaunchAgents
        globalDaemon, // /Library/LaunchDaemons
        appAgent,     // Contents/Library/LaunchAgents inside an application bundle
        appDaemon,    // Contents/Library/LaunchDaemons inside an application bundle
        userUnit,        // a service unit of the user's own ($XDG_CONFIG_HOME/systemd/user)
        globalUserUnit,  // a service unit the system gives every user (/etc/systemd/user, /usr/lib/systemd/user)
        systemUnit,      // a service unit of the system's service manager (/etc/systemd/system)
        userAutostart,   // an autostart entry of the user's own ($XDG_CONFIG_HOME/autostart)
        globalAutostart, // an autostart entry for every user (/etc/xdg/autostart)
    };

    std::string label;
    std::string plistPath;
    Scope scope = Scope::userAgent;
    std::optional<std::string> programPath;
    std::vector<std::string> associatedBundleIDs;

    const std::string& id() const { return plistPath; }

    // The item a property list describes; none without a non-empty text "Label".
    static std::optional<LaunchItem> make(const PropertyValue::Dictionary& plist, const std::string& path,
                                          Scope scope);

    static bool isDaemon(Scope scope) {
        return scope == Scope::globalDaemon || scope == Scope::appDaemon || scope == Scope::systemUnit;
    }
    // A service unit or an autostart entry, which the session's service manager and the desktop run.
    static bool isSessionItem(Scope scope) {
        return scope == Scope::userUnit || scope == Scope::globalUserUnit || scope == Scope::systemUnit ||
               scope == Scope::userAutostart || scope == Scope::globalAutostart;
    }

    bool operator==(const LaunchItem&) const = default;
};

template <> struct EnumText<LaunchItem::Scope> {
    static constexpr std::array cases{
        std::pair{LaunchItem::Scope::userAgent, std::string_view("userAgent")},
        std::pair{LaunchItem::Scope::globalAgent, std::string_view("globalAgent")},
        std::pair{LaunchItem::Scope::globalDaemon, std::string_view("globalDaemon")},
        std::pair{LaunchItem::Scope::appAgent, std::string_view("appAgent")},
        std::pair{LaunchItem::Scope::appDaemon, std::string_view("appDaemon")},
        std::pair{LaunchItem::Scope::userUnit, std::string_view("userUnit")},
        std::pair{LaunchItem::Scope::globalUserUnit, std::string_view("globalUserUnit")},
        std::pair{LaunchItem::Scope::systemUnit, std::string_view("systemUnit")},
        std::pair{LaunchItem::Scope::userAutostart, std::string_view("userAutostart")},
        std::pair{LaunchItem::Scope::globalAutostart, std::string_view("globalAutostart")},
    };
};

} // namespace corvella
