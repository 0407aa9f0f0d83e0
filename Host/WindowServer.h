#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "CorvellaCore/Domain/WindowProperties.h"
#include "Host/PropertyValue.h"
#include "Host/Subscription.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <system_error>

namespace corvella::host {

// A process as the window server's private process calls address it.
struct ProcessSerialNumber {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

// The window server: the public window list and the private functions for desktops, the front
// process and window events. Every private function may be missing on a system; `has` tells, and
// calling one that is missing is a programming error.
class WindowServer {
public:
    enum class Function {
        mainConnection,
        copySpacesForWindows,
        getActiveSpace,
        copyManagedDisplaySpaces,
        getProcessForPID,
        setFrontProcessWithOptions,
        postEventRecord,
        responsiblePID,
    };

    // Options of the window list, with the system's bits.
    static constexpr std::uint32_t optionOnScreenOnly = 1;
    static constexpr std::uint32_t optionOnScreenAboveWindow = 2;
    static constexpr std::uint32_t optionOnScreenBelowWindow = 4;
    static constexpr std::uint32_t optionIncludingWindow = 8;
    static constexpr std::uint32_t excludeDesktopElements = 16;

    virtual ~WindowServer() = default;

    // The window list: a list of window descriptions (dictionaries keyed by the names in
    // `WindowProperty`: the window's number, owner, layer, title, bounds, ...), front to back;
    // absent when the system gives none.
    virtual std::optional<PropertyValue> windowList(std::uint32_t options,
                                                    std::uint32_t relativeToWindow) = 0;

    virtual bool has(Function function) const = 0;
    virtual std::int32_t mainConnection() = 0;
    // The desktops holding the windows of `windowNumbers` (a list of numbers); absent for a null answer.
    virtual std::optional<PropertyValue> copySpacesForWindows(std::int32_t connection, std::int32_t mask,
                                                              const PropertyValue& windowNumbers) = 0;
    virtual std::uint64_t activeSpace(std::int32_t connection) = 0;
    // The managed displays with their desktops; absent for a null answer.
    virtual std::optional<PropertyValue> copyManagedDisplaySpaces(std::int32_t connection) = 0;
    virtual std::int32_t processForPid(std::int32_t pid, ProcessSerialNumber& serialNumber) = 0;
    virtual std::int32_t setFrontProcessWithOptions(const ProcessSerialNumber& serialNumber,
                                                    std::uint32_t windowNumber, std::uint32_t options) = 0;
    virtual std::int32_t postEventRecord(const ProcessSerialNumber& serialNumber,
                                         const std::array<std::uint8_t, 248>& record) = 0;
    virtual std::int32_t responsiblePid(std::int32_t pid) = 0;

    // Puts one of the program's own top-level windows on every desktop: the window manager is to
    // keep it on whichever desktop the user goes to. Asked before the window is shown and again each
    // time it is shown anew, as a window manager forgets it when the window is hidden. Fails when
    // there is no window system to ask, or no such window.
    virtual Done<std::error_code> showOnAllDesktops(std::uint64_t window) = 0;
    // Whether the program's windows may be see-through on this display: a compositing manager
    // draws them over what is below. Where none runs, a see-through window shows as black.
    virtual bool composesSeeThroughWindows() const { return false; }

    // Whether the window manager itself keeps a chosen window of another application above the
    // others (its own "always on top"), so that a pinned window is that window, not a copy of it.
    virtual bool keepsWindowsAbove() const { return false; }
    // Keeps window `windowNumber` above the others, or lets it go. Fails when it cannot be asked
    // or the window is gone.
    virtual Done<std::error_code> keepAbove(std::uint32_t windowNumber, bool above) {
        (void)windowNumber;
        (void)above;
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "the window manager keeps no other window above here"};
    }
    // Calls `changed` on the main thread each time windows open or close, where the window manager
    // that keeps windows above tells it (a pinned window that closes is let go then); nothing is
    // called where it does not.
    virtual Subscription observeWindowsChanged(std::function<void()> changed) {
        (void)changed;
        return {};
    }
};

} // namespace corvella::host
