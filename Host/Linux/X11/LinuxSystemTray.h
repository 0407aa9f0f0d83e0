#pragma once

#include "Host/SystemTray.h"

#include <functional>
#include <memory>

namespace corvella::host {

// The X11 system tray through the program's shared X connection: the tray is the owner of the
// selection _NET_SYSTEM_TRAY_S<screen>, its colours the CARDINAL[12] property
// _NET_SYSTEM_TRAY_COLORS of that window (foreground, error, warning and success as red, green,
// blue triples of 16 bits). Without an X11 session, a tray, or the property, there is no answer.
// The colour behind an icon is read off the screen (the root window) around it.
class LinuxSystemTray final : public SystemTray {
public:
    // Makes the application's item for the desktop's watcher (the Linux host's is on the session
    // bus); without one the tray makes none.
    using NotifierItemMaker = std::function<std::unique_ptr<StatusNotifierItem>()>;
    explicit LinuxSystemTray(NotifierItemMaker makeNotifierItem = {});

    std::optional<TrayColors> colors() override;
    std::optional<TraySlot> slotOf(std::uint64_t window) override;
    std::optional<TrayColor> backgroundBehind(std::uint64_t window) override;
    bool hasTray() override;
    // A tray announces itself with a MANAGER message to the root window.
    Subscription observeTrayStarted(std::function<void()> started) override;
    // GNOME Shell's top bar is dark in both of its schemes.
    std::optional<ColorScheme> statusBarScheme() override;
    bool clickOpensItemMenu() override;
    bool readsPointerEverywhere() override;
    // Told by XDG_CURRENT_DESKTOP: GNOME's top bar, KDE Plasma's system tray, else neither.
    StatusAreaPlace statusAreaPlace() override;
    // The place for a value of XDG_CURRENT_DESKTOP (absent: unset).
    static StatusAreaPlace statusAreaPlaceOf(const char* currentDesktop);
    std::unique_ptr<StatusNotifierItem> makeNotifierItem() override;

private:
    NotifierItemMaker makeNotifierItem_;
};

} // namespace corvella::host
