/*
 * Turns sections into names and back. The switch in toString is the one table for both directions:
 * a new section needs a case there and an entry in allSidebarSections, or its name is not
 * recognized.
 */
#include "CorvellaApp/Shell/SidebarSection.h"

namespace corvella {

std::string toString(SidebarSection section) {
    switch (section) {
    case SidebarSection::dockWindows:
        return "dockWindows";
    case SidebarSection::clipboard:
        return "clipboard";
    case SidebarSection::tools:
        return "tools";
    case SidebarSection::system:
        return "system";
    case SidebarSection::cleanup:
        return "cleanup";
    case SidebarSection::settings:
        return "settings";
    }
    // Reached only by a value outside the named cases.
    return "dockWindows";
}

std::optional<SidebarSection> sidebarSectionFromString(std::string_view raw) {
    for (SidebarSection section : allSidebarSections)
        if (toString(section) == raw)
            return section;
    return std::nullopt;
}

} // namespace corvella
