#pragma once

#include "Host/Simulated/SimulatedHost.h"
#include "tests/support/TemporaryDirectory.h"

namespace corvella::test {

// The simulated host that the test main installs afresh for every test. Its folders live in a
// temporary folder of their own that goes away after the test.
host::SimulatedHost& simulatedHost();
// The temporary folder behind the current test's simulated host.
const TemporaryDirectory& hostDirectory();

} // namespace corvella::test
