#include "CorvellaApp/Windows/WindowFocuser.h"

#include "CorvellaApp/Platform/WindowManagerCalls.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"

namespace corvella::WindowFocuser {

void focus(const SwitcherItem& item, host::Workspace& workspace, host::Accessibility& accessibility,
           host::WindowServer& windowServer, WindowFocusHistory& history) {
    const std::optional<host::RunningApplication> app = workspace.application(item.pid);
    if (!app)
        return;
    const host::AXElement appElement = accessibility.applicationElement(item.pid);
    (void)accessibility.setMessagingTimeout(appElement, messagingTimeout);
    if (app->hidden)
        (void)accessibility.setAttributeValue(appElement, "AXHidden", false);

    const std::optional<std::uint32_t> windowID = item.kind.windowID();
    if (!windowID) {
        (void)accessibility.setAttributeValue(appElement, "AXFrontmost", true);
        return;
    }

    std::optional<host::AXElement> window;
    const auto windows = accessibility.copyAttributeValue(appElement, "AXWindows");
    const auto* list = windows ? std::get_if<std::vector<host::AXElement>>(&*windows) : nullptr;
    if (list) {
        if (accessibility.hasWindowNumberLookup())
            for (const host::AXElement& candidate : *list) {
                if (accessibility.windowNumber(candidate) == *windowID) {
                    window = candidate;
                    break;
                }
            }
        // A window on another desktop is not among the application's windows.
        if (!window)
            window = WindowManagerCalls::windowElement(accessibility, item.pid, *windowID);
    }

    if (window) {
        const auto minimized = accessibility.copyAttributeValue(*window, "AXMinimized");
        const bool* isMinimized = minimized ? std::get_if<bool>(&*minimized) : nullptr;
        if (isMinimized && *isMinimized)
            (void)accessibility.setAttributeValue(*window, "AXMinimized", false);
    }
    if (!WindowManagerCalls::focusWindow(windowServer, item.pid, *windowID)) {
        const host::AXElement again = accessibility.applicationElement(item.pid);
        (void)accessibility.setMessagingTimeout(again, messagingTimeout);
        (void)accessibility.setAttributeValue(again, "AXFrontmost", true);
    }
    if (window)
        (void)accessibility.performAction(*window, "AXRaise");
    // Recorded only as the focus the system reports, not the one asked for: a window that refuses
    // the focus must not become the most recent one (every quick switch would then pick it and
    // nothing would happen). Where the focus moves later (the window manager's answer arrives after
    // the request), the focus history's observer records it when it does.
    const host::AXElement front = accessibility.applicationElement(item.pid);
    (void)accessibility.setMessagingTimeout(front, messagingTimeout);
    const auto focused = accessibility.copyAttributeValue(front, "AXFocusedWindow");
    const auto* focusedWindow = focused ? std::get_if<host::AXElement>(&*focused) : nullptr;
    if (focusedWindow && accessibility.hasWindowNumberLookup() &&
        accessibility.windowNumber(*focusedWindow) == *windowID)
        history.record(*windowID);
}

} // namespace corvella::WindowFocuser
