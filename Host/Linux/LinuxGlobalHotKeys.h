#pragma once

#include "Host/GlobalHotKeys.h"
#include "Host/Linux/OpenedAhead.h"
#include "Host/Linux/X11/XlibDisplay.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

class DesktopShortcuts;
class LinuxPortalShortcuts;

// Global shortcuts: registered among the desktop's own keyboard shortcuts where it keeps them
// (`desktopShortcuts`, GNOME's custom shortcuts, on X11 and Wayland alike), else with the desktop
// portal's global shortcuts where the desktop offers them (`portal`, KDE Plasma), else grabbed on
// X11. A portal's shortcut is pressed by its name; one the portal's answer does not list is not
// bound there, and is grabbed on X11 instead in an X11 session (the place handlers hear where it
// went, or that it is refused).
//
// A desktop shortcut runs this program again with `--hot-key <name>` (the name given through
// `describe`); that launch hands the press over the single-instance channel to the running copy,
// which passes it to `deliverPress`. Keys another shortcut of the desktop holds are refused. The
// entries are taken out when a registration ends and when this object goes; entries an earlier run
// left (it crashed) are taken out before the first one is written.
//
// X11 grabs: each registration grabs its key on the root window of a connection of its
// own (also with Caps Lock and Num Lock held, so those never stop a shortcut), and presses are read
// on the main thread. The connection is not the program's shared one (`LinuxX11Connection`): X11
// grabs belong to the client that makes them, so the shortcuts' grabs stay apart from the switcher's
// keyboard tap (a key one holds is refused to the other, and letting go of it never lets go of the
// other's). Without an X11 display every registration is refused and no key has a name. Only a
// named display is asked for (`x11DisplayName`), not an X11 session: under Wayland a shortcut still
// works while an X11 window has the keyboard. The connection is opened on first use, or ahead of it
// on another thread through `openAhead`.
class LinuxGlobalHotKeys final : public GlobalHotKeys {
public:
    // `displayName`: the X11 display to use; absent for the one of this session (`x11DisplayName`).
    // `desktopShortcuts`: the desktop's list, if any; `program`: the program its entries run, this
    // process's own executable when empty; `portal`: the desktop portal's global shortcuts, if any.
    explicit LinuxGlobalHotKeys(std::optional<std::string> displayName = std::nullopt,
                                DesktopShortcuts* desktopShortcuts = nullptr,
                                std::filesystem::path program = {}, LinuxPortalShortcuts* portal = nullptr);
    ~LinuxGlobalHotKeys() override;
    LinuxGlobalHotKeys(const LinuxGlobalHotKeys&) = delete;
    LinuxGlobalHotKeys& operator=(const LinuxGlobalHotKeys&) = delete;

    void installHandler(Handler handler) override;
    void installPlaceHandler(PlaceHandler handler) override;
    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                HotKeyIdentifier identifier) override;
    void unregisterHotKey(std::uint64_t reference) override;
    std::optional<std::string> layoutText(std::uint16_t keyCode) override;
    void describe(const HotKeyIdentifier& identifier, std::string name, std::string title) override;
    bool deliverPress(std::string_view name) override;

    // The keys in the form of the desktop's settings ("<Shift><Super>v"), as a US keyboard names
    // them: the key codes name positions on it; absent for a key it has no name for.
    static std::optional<std::string> desktopAccelerator(std::uint32_t keyCode, std::uint32_t modifiers);
    // The command line that hands a press of `name` to the running copy of `program`, quoted for a
    // shell's word splitting.
    static std::string pressCommand(const std::filesystem::path& program, std::string_view name);

    // Whether an X11 display could be opened.
    bool isAvailable();

    // The work that opens the connection ahead of the first use, to run once on any thread; the
    // first use waits for it.
    std::function<void()> openAhead();

    // The UTF-8 text of an X11 key symbol that stands for a character; absent for other symbols.
    static std::optional<std::string> keySymbolText(unsigned long keySymbol);

private:
    struct Connection;
    void notify(const HotKeyIdentifier& identifier);
    std::optional<Registration> registerWithDesktop(std::uint32_t keyCode, std::uint32_t modifiers,
                                                    HotKeyIdentifier identifier);
    std::optional<Registration> registerWithPortal(std::uint32_t keyCode, std::uint32_t modifiers,
                                                   HotKeyIdentifier identifier);
    void bindPortalShortcuts();
    void portalAnswered(bool answered);
    // Grabs the keys on the X11 display.
    Registration grab(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyIdentifier identifier);
    void releaseGrab(std::uint64_t reference);

    std::optional<std::string> displayName_;
    DesktopShortcuts* desktopShortcuts_;
    std::filesystem::path program_;
    std::optional<bool> desktopAvailable_;
    bool desktopUsed_ = false;
    std::vector<Handler> handlers_;
    std::vector<PlaceHandler> placeHandlers_;
    // By identifier number: the name and title given through `describe`.
    std::map<std::uint32_t, std::pair<std::string, std::string>> descriptions_;
    // Live desktop entries by reference: the identifier and the entry's name.
    std::map<std::uint64_t, std::pair<HotKeyIdentifier, std::string>> desktopEntries_;
    LinuxPortalShortcuts* portal_;
    struct PortalEntry {
        HotKeyIdentifier identifier;
        std::string name;
        std::string title;
        std::string trigger;
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        // Where it is heard, as last told.
        HotKeyPlace place = HotKeyPlace::desktopPortal;
        // The X11 grab that stands in where the portal did not bind it.
        std::optional<std::uint64_t> grab;
    };
    std::map<std::uint64_t, PortalEntry> portalEntries_;
    std::uint64_t nextReference_ = 1;
    std::unique_ptr<Connection> connection_;
    bool triedToOpen_ = false;
    OpenedAhead<XlibDisplay> openedAhead_;
};

} // namespace corvella::host
