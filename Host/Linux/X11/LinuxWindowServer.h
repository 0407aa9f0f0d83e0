#pragma once

#include "CorvellaCore/Domain/WindowProperties.h"

#include "Host/Linux/X11/LinuxEwmhWindows.h"
#include "Host/WindowServer.h"

namespace corvella::host {

// The window list and the desktops of an X11 desktop, read from the window manager's EWMH
// properties: each client window becomes a window description, each of its desktops a desktop
// whose id is its number plus one, all on one display. A window that names no desktop stands on
// the current one; one on every desktop stands on all of them. Bringing a window to the front is an
// activation request to the window manager. The other private functions have no counterpart and are
// missing. Without an X11 display or a window manager that keeps the client
// list, the window list is absent and every desktop function is missing.
class LinuxWindowServer final : public WindowServer {
public:
    // The display identifier the desktops are reported under.
    static constexpr const char* displayIdentifier = "Main";
    // The window level of a window kept above the others, and of a desktop background or panel.
    static constexpr std::int64_t aboveLayer = WindowProperty::keptAboveLayer;
    static constexpr std::int64_t desktopElementLayer = -2147483623;

    explicit LinuxWindowServer(GnomeShellWindows shell = {}) : shell_(shell), windows_(shell) {}

    std::optional<PropertyValue> windowList(std::uint32_t options, std::uint32_t relativeToWindow) override;
    bool has(Function function) const override;
    std::int32_t mainConnection() override;
    std::optional<PropertyValue> copySpacesForWindows(std::int32_t connection, std::int32_t mask,
                                                      const PropertyValue& windowNumbers) override;
    std::uint64_t activeSpace(std::int32_t connection) override;
    std::optional<PropertyValue> copyManagedDisplaySpaces(std::int32_t connection) override;
    // A process is addressed by its id alone.
    std::int32_t processForPid(std::int32_t pid, ProcessSerialNumber& serialNumber) override;
    // Asks the window manager to activate the window (the process is not looked at): it comes to
    // the front with the keyboard, from another desktop too. -1 when it cannot be asked.
    std::int32_t setFrontProcessWithOptions(const ProcessSerialNumber& serialNumber,
                                            std::uint32_t windowNumber, std::uint32_t options) override;
    // The activation request already gave the window the keyboard: the window event that completes
    // it elsewhere has nothing left to do here and is accepted while the window manager is there.
    std::int32_t postEventRecord(const ProcessSerialNumber& serialNumber,
                                 const std::array<std::uint8_t, 248>& record) override;
    std::int32_t responsiblePid(std::int32_t pid) override { return pid; }
    // The window's EWMH desktop and sticky state (see `LinuxEwmhWindows::showOnAllDesktops`).
    Done<std::error_code> showOnAllDesktops(std::uint64_t window) override;
    bool composesSeeThroughWindows() const override;
    // Where Corvella's GNOME Shell extension runs: the shell's own "always on top" (the extension
    // lets go of every window it keeps above when the program goes, however it ends).
    bool keepsWindowsAbove() const override;
    Done<std::error_code> keepAbove(std::uint32_t windowNumber, bool above) override;
    // The shell's own changes of its windows, where the extension runs.
    Subscription observeWindowsChanged(std::function<void()> changed) override;

    // The desktop ids that hold `window` in `snapshot`.
    static std::vector<std::uint64_t> spacesOf(const LinuxEwmhWindows::Window& window,
                                               const LinuxEwmhWindows::Snapshot& snapshot);

private:
    GnomeShellWindows shell_;
    mutable LinuxEwmhWindows windows_;
};

} // namespace corvella::host
