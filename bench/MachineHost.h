#pragma once

#include "Host/Host.h"

namespace corvella::bench {

// The host that a benchmark program's main makes for the whole run, for the benchmark functions it
// registers (which take no arguments of their own).
inline host::Host* machine = nullptr;

inline host::Host& machineHost() {
    return *machine;
}

} // namespace corvella::bench
