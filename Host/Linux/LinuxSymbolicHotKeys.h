#pragma once

#include "Host/SymbolicHotKeys.h"

namespace corvella::host {

// Linux has no system application-switcher shortcuts that this program turns off: both functions are
// missing.
class LinuxSymbolicHotKeys final : public SymbolicHotKeys {
public:
    bool canSetEnabled() const override { return false; }
    std::int32_t setEnabled(std::int32_t, bool) override { return -1; }
    bool canReadEnabled() const override { return false; }
    bool isEnabled(std::int32_t) override { return true; }
};

} // namespace corvella::host
