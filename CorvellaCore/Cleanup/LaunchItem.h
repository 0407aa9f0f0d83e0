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

    static bool isDaemon(Scope scope) { return scope == Scope::globalDaemon || scope == Scope::appDaemon; }

    bool operator==(const LaunchItem&) const = default;
};

template <> struct EnumText<LaunchItem::Scope> {
    static constexpr std::array cases{
        std::pair{LaunchItem::Scope::userAgent, std::string_view("userAgent")},
        std::pair{LaunchItem::Scope::globalAgent, std::string_view("globalAgent")},
        std::pair{LaunchItem::Scope::globalDaemon, std::string_view("globalDaemon")},
        std::pair{LaunchItem::Scope::appAgent, std::string_view("appAgent")},
        std::pair{LaunchItem::Scope::appDaemon, std::string_view("appDaemon")},
    };
};

} // namespace corvella
