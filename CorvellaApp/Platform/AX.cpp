/*
 * Filters an application's accessibility windows; one that gives no window list yields an empty
 * result, the same as one without windows.
 */
#include "CorvellaApp/Platform/AX.h"

namespace corvella::AX {

std::vector<host::AXElement> visibleWindows(host::Accessibility& ax, std::int32_t pid) {
    const host::AXElement application = ax.applicationElement(pid);
    (void)ax.setMessagingTimeout(application, 0.3f);
    std::vector<host::AXElement> visible;
    for (const host::AXElement& window : value<std::vector<host::AXElement>>(ax, application, "AXWindows")
                                             .value_or(std::vector<host::AXElement>{})) {
        if (value<std::string>(ax, window, "AXSubrole") != "AXStandardWindow")
            continue;
        // An attribute that cannot be read is not equal to true, so the window stays in.
        if (value<bool>(ax, window, "AXMinimized") == true || value<bool>(ax, window, "AXFullScreen") == true)
            continue;
        visible.push_back(window);
    }
    return visible;
}

} // namespace corvella::AX
