#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// The pages of the main window, in the sidebar's order.
enum class SidebarSection { dockWindows, clipboard, tools, system, cleanup, settings };

inline constexpr std::array<SidebarSection, 6> allSidebarSections = {
    SidebarSection::dockWindows, SidebarSection::clipboard, SidebarSection::tools,
    SidebarSection::system,      SidebarSection::cleanup,   SidebarSection::settings,
};

// The case name, which is also the raw value.
std::string toString(SidebarSection section);
// Exactly one of the case names; any other text is no section.
std::optional<SidebarSection> sidebarSectionFromString(std::string_view raw);

} // namespace corvella
