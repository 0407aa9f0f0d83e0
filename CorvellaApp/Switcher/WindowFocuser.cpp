#include "CorvellaApp/Switcher/WindowFocuser.h"

#include "CorvellaApp/Platform/AX.h"
#include "CorvellaApp/Platform/PrivateAPIs.h"
#include "CorvellaApp/Switcher/WindowFocusHistory.h"

namespace corvella::WindowFocuser {

void focus(const SwitcherItem& item, host::Workspace& workspace, host::Accessibility& accessibility,
           host::WindowServer& windowServer, WindowFocusHistory& history) {
    const std::optional<host::RunningApplication> app = workspace.application(item.pid);
    if (!app)
        return;
    const host::AXElement appElement = accessibility.applicationElement(item.pid);
    accessibility.setMessagingTimeout(appElement, messagingTimeout);
    if (app->hidden)
        accessibility.setAttributeValue(appElement, "AXHidden", false);

    const std::optional<std::uint32_t> windowID = item.kind.windowID();
    if (!windowID) {
        accessibility.setAttributeValue(appElement, "AXFrontmost", true);
        return;
    }

    std::optional<host::AXElement> window;
    const host::AXAttributeResult windows = accessibility.copyAttributeValue(appElement, "AXWindows");
    const auto* list = windows.error == host::AXError::success && windows.value
                           ? std::get_if<std::vector<host::AXElement>>(&*windows.value)
                           : nullptr;
    if (list) {
        if (accessibility.hasWindowNumberLookup())
            for (const host::AXElement& candidate : *list) {
                std::uint32_t number = 0;
                if (accessibility.windowNumber(candidate, number) == host::AXError::success &&
                    number == *windowID) {
                    window = candidate;
                    break;
                }
            }
        // A window on another desktop is not among the application's windows.
        if (!window)
            window = PrivateAPIs::windowElement(accessibility, item.pid, *windowID);
    }

    if (window) {
        const host::AXAttributeResult minimized = accessibility.copyAttributeValue(*window, "AXMinimized");
        const bool* isMinimized = minimized.error == host::AXError::success && minimized.value
                                      ? std::get_if<bool>(&*minimized.value)
                                      : nullptr;
        if (isMinimized && *isMinimized)
            accessibility.setAttributeValue(*window, "AXMinimized", false);
    }
    if (!PrivateAPIs::focusWindow(windowServer, item.pid, *windowID)) {
        const host::AXElement again = accessibility.applicationElement(item.pid);
        accessibility.setMessagingTimeout(again, messagingTimeout);
        accessibility.setAttributeValue(again, "AXFrontmost", true);
    }
    if (window)
        accessibility.performAction(*window, "AXRaise");
    // Recorded only as the focus the system reports, not the one asked for: a window that refuses
    // the focus must not become the most recent one (every quick switch would then pick it and
    // nothing would happen). Where the focus moves later (the window manager's answer arrives after
    // the request), the focus history's observer records it when it does.
    const host::AXElement front = accessibility.applicationElement(item.pid);
    accessibility.setMessagingTimeout(front, messagingTimeout);
    const host::AXAttributeResult focused = accessibility.copyAttributeValue(front, "AXFocusedWindow");
    const auto* focusedWindow = focused.error == host::AXError::success && focused.value
                                    ? std::get_if<host::AXElement>(&*focused.value)
                                    : nullptr;
    std::uint32_t number = 0;
    if (focusedWindow && accessibility.hasWindowNumberLookup() &&
        accessibility.windowNumber(*focusedWindow, number) == host::AXError::success && number == *windowID)
        history.record(*windowID);
}

} // namespace corvella::WindowFocuser
