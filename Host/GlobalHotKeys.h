#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvella::host {

// The identifier a global shortcut is registered under: a four-character signature and a number.
struct HotKeyIdentifier {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyIdentifier&) const = default;
};

// Shortcuts that work whichever application is in front. Key codes are the system's virtual key
// codes, modifiers the mask of command 0x0100, shift 0x0200, option 0x0800 and control 0x1000.
class GlobalHotKeys {
public:
    // Answers whether it handled the press; a handled press goes to no handler installed earlier.
    using Handler = std::function<bool(const HotKeyIdentifier&)>;

    // What a registration answered: status 0 and the reference of the live registration, or the
    // system's refusal.
    struct Registration {
        std::int32_t status = 0;
        std::uint64_t reference = 0;
    };

    // The status of a registration the system refuses (the combination is taken, or there is no way
    // to register global shortcuts here).
    static constexpr std::int32_t registrationRefused = -9878;

    virtual ~GlobalHotKeys() = default;

    // Adds a handler called on the main thread for every press of a registered shortcut. Handlers
    // are asked newest first.
    virtual void installHandler(Handler handler) = 0;
    virtual Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                        HotKeyIdentifier identifier) = 0;
    virtual void unregisterHotKey(std::uint64_t reference) = 0;
    // The text the current keyboard layout gives the key without modifiers; absent when it gives none.
    virtual std::optional<std::string> layoutText(std::uint16_t keyCode) = 0;
};

} // namespace corvella::host
