#pragma once

#include "Host/GlobalHotKeys.h"
#include "Host/Linux/OpenedAhead.h"

#include <functional>

#include <memory>
#include <optional>
#include <string>

// The display connection type of Xlib (`Display`).
struct _XDisplay;

namespace corvella::host {

// Global shortcuts on X11: each registration grabs its key on the root window of a connection of its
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
    explicit LinuxGlobalHotKeys(std::optional<std::string> displayName = std::nullopt);
    ~LinuxGlobalHotKeys() override;
    LinuxGlobalHotKeys(const LinuxGlobalHotKeys&) = delete;
    LinuxGlobalHotKeys& operator=(const LinuxGlobalHotKeys&) = delete;

    void installHandler(Handler handler) override;
    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                HotKeyIdentifier identifier) override;
    void unregisterHotKey(std::uint64_t reference) override;
    std::optional<std::string> layoutText(std::uint16_t keyCode) override;

    // Whether an X11 display could be opened.
    bool isAvailable();

    // The work that opens the connection ahead of the first use, to run once on any thread; the
    // first use waits for it.
    std::function<void()> openAhead();

    // The UTF-8 text of an X11 key symbol that stands for a character; absent for other symbols.
    static std::optional<std::string> keySymbolText(unsigned long keySymbol);

private:
    struct Connection;
    std::optional<std::string> displayName_;
    std::unique_ptr<Connection> connection_;
    bool triedToOpen_ = false;
    OpenedAhead<::_XDisplay*> openedAhead_;
};

} // namespace corvella::host
