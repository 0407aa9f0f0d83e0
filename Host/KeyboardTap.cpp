/*
 * Hands out the installed keyboard tap or, while there is none, a fallback that refuses every
 * `install`, so callers need no null check. The installed tap is not owned, and installing null
 * brings the fallback back.
 */
#include "Host/KeyboardTap.h"

#include <atomic>

namespace corvella::host {

namespace {

// Where no keyboard can be watched.
class NoKeyboardTap final : public KeyboardTap {
public:
    // No id is ever given out, so the calls that take one have nothing to act on.
    std::optional<TapId> install(std::uint64_t, const Trigger&, Callback) override { return std::nullopt; }
    void setEnabled(TapId, bool) override {}
    void remove(TapId) override {}
    void setCapturesAllKeys(TapId, bool) override {}
    std::uint64_t modifierFlags() override { return 0; }
    bool isSecureInputEnabled() override { return false; }
    bool hasSecureInput() const override { return false; }
};

std::atomic<KeyboardTap*> installedTap{nullptr};

} // namespace

KeyboardTap& currentKeyboardTap() {
    static NoKeyboardTap none;
    KeyboardTap* tap = installedTap.load(std::memory_order_acquire);
    return tap ? *tap : none;
}

void installKeyboardTap(KeyboardTap* tap) {
    installedTap.store(tap, std::memory_order_release);
}

} // namespace corvella::host
