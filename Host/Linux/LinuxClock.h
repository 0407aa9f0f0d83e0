/*
 * Declares a clock that takes its three readings from the system at each call.
 */
#pragma once

#include "Host/Clock.h"

namespace corvella::host {

class LinuxClock final : public Clock {
public:
    Date now() const override;
    double uptime() const override;
    double continuousUptime() const override;
};

} // namespace corvella::host
