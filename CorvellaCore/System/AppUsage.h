#pragma once

#include "CorvellaCore/Domain/EnumText.h"
#include "CorvellaCore/System/ProcessUsage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// How a running application stands with the user.
enum class AppRunState { active, hidden, background };

template <> struct EnumText<AppRunState> {
    static constexpr std::array cases{
        std::pair{AppRunState::active, std::string_view("active")},
        std::pair{AppRunState::hidden, std::string_view("hidden")},
        std::pair{AppRunState::background, std::string_view("background")},
    };
};

// One running application as the workspace reports it, for the application list.
struct WorkspaceApp {
    // An application with no user interface at all, which the list leaves out.
    static constexpr int prohibitedPolicy = 2;

    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier;
    // May be empty.
    std::string localizedName;
    // The icon: a name of the icon theme or a path to a picture; may be empty.
    std::string icon;
    // 0 regular, 1 accessory (no Dock icon), 2 prohibited.
    int activationPolicy = 0;
    bool isHidden = false;
    bool isActive = false;

    bool operator==(const WorkspaceApp&) const = default;
};

// One running application with its use of the machine. Views reach the application itself
// through its process id.
struct AppUsage {
    // The application's process id; also the identity.
    std::int32_t id = 0;
    // The localized name, or the process's name when it has none.
    std::string name;
    std::string icon;
    double cpuPercent = 0;
    double memoryMB = 0;
    // `memoryMB` as a percentage of physical memory; 0 when that is unknown.
    double memoryPercent = 0;
    AppRunState status = AppRunState::background;
    std::optional<std::string> bundleIdentifier;

    bool operator==(const AppUsage&) const = default;
};

// The applications of `apps` (in the workspace's order) that the process `listing` has, each with
// its process's use, highest processor share first, equal shares in the workspace's order. Left
// out: applications without a user interface, this program itself (`ownPid`), the login window,
// and applications the listing lacks. A hidden application is `hidden` even when active.
std::vector<AppUsage> topAppUsages(const std::vector<WorkspaceApp>& apps,
                                   const std::vector<ProcessUsage>& listing, std::uint64_t ramTotalMB,
                                   std::int32_t ownPid);

} // namespace corvella
