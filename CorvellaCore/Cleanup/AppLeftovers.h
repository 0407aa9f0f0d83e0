#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::AppLeftovers {

// The identifier of this program's own bundle: never offered for removal, and neither is anything
// named after it.
inline constexpr std::string_view ownBundleID = "com.morvantelsie.corvella";

// The subfolders of the user's Library searched for an application's leftovers, in the order
// results are produced.
inline constexpr std::array<std::string_view, 13> folders{
    "Application Support", "Application Scripts", "Caches",         "Containers",
    "Cookies",             "Group Containers",    "HTTPStorages",   "LaunchAgents",
    "Logs",                "Preferences",         "Preferences/ByHost", "Saved Application State",
    "WebKit",
};

// How a Library entry belongs to an application.
enum class Match {
    identifier, // named after the bundle identifier
    name,       // named after the application's name only
};

// How the entry `entry` of the Library folder `folder` belongs to the application with that
// bundle identifier and name; no value when it does not.
std::optional<Match> match(std::string_view entry, std::string_view folder, std::string_view bundleID,
                           std::string_view appName);

// The application must never be removed: no identifier, a system identifier or path, or this
// program itself.
bool isProtected(const std::optional<std::string>& bundleID, std::string_view path);

// The identifier is this program's own, or lies below it ("com.morvantelsie.corvella.helper"),
// compared without regard to case.
bool isOwnIdentifier(std::string_view bundleID);

// The part of a per-host preference file's name that names the host has that shape: a UUID (32
// hexadecimal digits and four hyphens) or a hardware address of 12 hexadecimal digits.
bool isHostIdentifier(std::string_view host);

} // namespace corvella::AppLeftovers
