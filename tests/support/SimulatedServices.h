#pragma once

#include "CorvellaApp/App/ServiceBundles.h"
#include "tests/support/SimulatedHostFixture.h"

namespace corvella::test {

// The services of the current test's simulated host, bundled as the composition bundles the real
// host's.
inline ExtractServices extractServices() {
    return ServiceBundles::extract(simulatedHost().host());
}
inline QuickConvertServices quickConvertServices() {
    return ServiceBundles::quickConvert(simulatedHost().host());
}

} // namespace corvella::test
