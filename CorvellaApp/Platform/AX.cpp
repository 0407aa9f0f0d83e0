#include "CorvellaApp/Platform/AX.h"

namespace corvella::AX {

std::vector<host::AXElement> visibleWindows(std::int32_t pid) {
    host::Accessibility& ax = host::current().accessibility;
    const host::AXElement application = ax.applicationElement(pid);
    (void)ax.setMessagingTimeout(application, 0.3f);
    std::vector<host::AXElement> visible;
    for (const host::AXElement& window : value<std::vector<host::AXElement>>(application, "AXWindows")
                                             .value_or(std::vector<host::AXElement>{})) {
        if (value<std::string>(window, "AXSubrole") != "AXStandardWindow")
            continue;
        if (value<bool>(window, "AXMinimized") == true || value<bool>(window, "AXFullScreen") == true)
            continue;
        visible.push_back(window);
    }
    return visible;
}

} // namespace corvella::AX
