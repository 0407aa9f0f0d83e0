#pragma once

#include "Host/KeyboardTap.h"
#include "Host/Linux/OpenedAhead.h"
#include "Host/Linux/X11/XlibDisplay.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace corvella::host {

// The switcher's keyboard on X11, over a connection of its own, not the program's shared one
// (`LinuxX11Connection`): X11 grabs belong to the client that makes them, so the tap's grabs stay
// apart from the global shortcuts' (a key one holds is refused to the other, as it would be to
// another program, and letting go of it never lets go of the other's), and while the whole keyboard
// is grabbed every key comes to the tap alone. X11 lets no client watch the keys
// that go to other clients, so a tap takes its trigger instead: the trigger key with its modifier,
// with and without Shift (also with Caps Lock and Num Lock), is grabbed on the root window, and
// while `setCapturesAllKeys` is on the whole keyboard is grabbed. Grabbed events reach only this
// program: whatever the callback answers, a grabbed event goes to no other application. A trigger
// another client holds already leaves the tap unmade. Modifier keys are reported as modifier changes.
// The switcher's keys are the desktop's app-switcher keys: Command is Alt (Command-Tab is Alt+Tab,
// the desktop's own app switcher) and Option is Super (Option-Tab is Super+Tab), on whichever of
// Mod1 to Mod5 the keyboard map puts them; Control is Control. Without a reachable X11 session
// (`isReachableX11Session`; Wayland included) no tap can be made. X11 has no secure keyboard entry. Main
// thread only.
class LinuxKeyboardTap final : public KeyboardTap {
public:
    // `displayName`: the X11 display to use; absent for the one of this session (`x11DisplayName`).
    explicit LinuxKeyboardTap(std::optional<std::string> displayName = std::nullopt);
    ~LinuxKeyboardTap() override;
    LinuxKeyboardTap(const LinuxKeyboardTap&) = delete;
    LinuxKeyboardTap& operator=(const LinuxKeyboardTap&) = delete;

    std::optional<TapId> install(std::uint64_t mask, const Trigger& trigger, Callback callback) override;
    void setEnabled(TapId tap, bool enabled) override;
    void remove(TapId tap) override;
    void setCapturesAllKeys(TapId tap, bool on) override;
    std::uint64_t modifierFlags() override;
    // X11 has no secure keyboard entry that keeps keystrokes from a grab.
    bool isSecureInputEnabled() override { return false; }
    bool hasSecureInput() const override { return false; }

    // Whether the whole keyboard is grabbed now.
    bool capturesAllKeys() const;

    // The work that opens the connection ahead of the first tap, to run once on any thread; the
    // first tap waits for it.
    std::function<void()> openAhead();

private:
    struct Connection;
    bool connect();

    std::optional<std::string> displayName_;
    std::unique_ptr<Connection> connection_;
    OpenedAhead<XlibDisplay> openedAhead_;
};

} // namespace corvella::host
