#pragma once

#include "Host/Accessibility.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/LinuxX11Connection.h"

#include <map>
#include <memory>
#include <set>

namespace corvella::host {

class LinuxActiveWindow;

// On an X11 session the X server gives every client what the accessibility permission guards
// (other applications' windows, synthetic input), so the process counts as trusted exactly while
// such a session is reachable; under Wayland or without a display it is not. There is no prompt to
// show and no way to grant more. Linux has no accessibility tree of other applications' windows
// that this program could ask: the one thing an X11 desktop tells is which window has the focus
// (the window manager's _NET_ACTIVE_WINDOW). So an observer of a process learns
// "AXFocusedWindowChanged" (and "AXMainWindowChanged", the same window here) when one of its
// windows gets the focus, with an element whose window number is the X11 window's; an
// application's "AXFocusedWindow" is that window while it has the focus. Every other element and
// attribute answers that the interface is disabled, and the remote-token helper is missing.
class LinuxAccessibility final : public Accessibility {
public:
    explicit LinuxAccessibility(GnomeShellWindows shell = {});
    ~LinuxAccessibility() override;
    LinuxAccessibility(const LinuxAccessibility&) = delete;
    LinuxAccessibility& operator=(const LinuxAccessibility&) = delete;

    // Also where Corvella's GNOME Shell extension runs: it gives the windows and the keystrokes.
    bool isProcessTrusted() override;
    bool isProcessTrustedWithPrompt(bool) override { return isProcessTrusted(); }
    AXElement applicationElement(std::int32_t pid) override { return {pid, 0}; }
    AXElement systemWideElement() override { return {}; }
    Expected<AXValue, AXError> copyAttributeValue(const AXElement& element, const std::string& attribute) override;
    Done<AXError> setAttributeValue(const AXElement&, const std::string&, const AXValue&) override {
        return axFailed(AXError::apiDisabled);
    }
    Done<AXError> performAction(const AXElement&, const std::string&) override {
        return axFailed(AXError::apiDisabled);
    }
    Done<AXError> setMessagingTimeout(const AXElement&, float) override { return axFailed(AXError::apiDisabled); }
    std::optional<std::int32_t> processId(const AXElement&) override { return std::nullopt; }
    std::optional<AXElement> elementAtPosition(const AXElement&, float, float) override {
        return std::nullopt;
    }
    // Absent without an X11 session whose focus can be watched.
    std::optional<AXObserverId> createObserver(std::int32_t pid, ObserverCallback callback) override;
    Done<AXError> addNotification(AXObserverId observer, const AXElement& element,
                                  const std::string& notification) override;
    Done<AXError> removeNotification(AXObserverId observer, const AXElement& element,
                                     const std::string& notification) override;
    void removeObserver(AXObserverId observer) override;
    // Present once the focus is watched.
    bool hasWindowNumberLookup() const override { return focus_ != nullptr; }
    Expected<std::uint32_t, AXError> windowNumber(const AXElement& element) override;
    bool hasRemoteTokenLookup() const override { return false; }
    std::optional<AXElement> createWithRemoteToken(const std::vector<std::uint8_t>&) override {
        return std::nullopt;
    }

private:
    struct Observer {
        std::int32_t pid = 0;
        ObserverCallback callback;
        std::set<std::string> notifications;
    };
    bool watchFocus();
    void focusChanged(std::optional<std::int64_t> pid);

    GnomeShellWindows shell_;
    std::unique_ptr<LinuxActiveWindow> focus_;
    std::map<AXObserverId, Observer> observers_;
    AXObserverId nextObserver_ = 1;
};

} // namespace corvella::host
