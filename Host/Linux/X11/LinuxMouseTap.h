#pragma once

#include "Host/MouseTap.h"

namespace corvella::host {

// This desktop lets no program listen to the mouse buttons of every other application: no tap can
// be made.
class LinuxMouseTap final : public MouseTap {
public:
    bool isAvailable() const override { return false; }
    std::optional<TapId> install(std::uint64_t, Callback) override { return std::nullopt; }
    void setEnabled(TapId, bool) override {}
    void remove(TapId) override {}
};

} // namespace corvella::host
