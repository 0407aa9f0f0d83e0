#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::OrphanLeftovers {

// The subfolders of the user's Library searched for files of applications that are gone.
inline constexpr std::array<std::string_view, 8> folders{
    "Application Support", "Caches", "Containers", "HTTPStorages", "Logs", "Preferences",
    "Saved Application State", "WebKit",
};

// The bundle identifier a Library entry is named after ("com.example.Editor.plist" gives
// "com.example.Editor"), its case kept; no value when the name does not have that shape.
std::optional<std::string> bundleID(std::string_view entry);

// No installed application bears the identifier or a shorter form of it of three parts or more.
// `isInstalled` is asked about the longest form first and about nothing after its first yes.
bool isOrphan(std::string_view bundleID, const std::function<bool(const std::string&)>& isInstalled);

} // namespace corvella::OrphanLeftovers
