#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaApp/QuickConvert/QuickConvertServices.h"
#include "tests/support/SimulatedHostFixture.h"

namespace corvella::test {

// The services of the current test's simulated host, bundled as the features take them.
inline ExtractServices extractServices() {
    return corvella::extractServices(simulatedHost().host());
}
inline QuickConvertServices quickConvertServices() {
    return corvella::quickConvertServices(simulatedHost().host());
}

} // namespace corvella::test
