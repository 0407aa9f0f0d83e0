/*
 * Moves the login item between the statuses a test chose, or fails with the test's message and
 * leaves the status as it was.
 */
#include "Host/Simulated/SimulatedLoginItems.h"

namespace corvella::host {

Done<LoginItems::Failure> SimulatedLoginItems::registerMainApp() {
    // Counted before the error check, so failed attempts count too.
    ++registerCalls;
    if (registerError)
        return Failed<Failure>{Failure::notChanged, *registerError};
    currentStatus = statusAfterRegistering;
    return done;
}

Done<LoginItems::Failure> SimulatedLoginItems::unregisterMainApp() {
    ++unregisterCalls;
    if (unregisterError)
        return Failed<Failure>{Failure::notChanged, *unregisterError};
    currentStatus = Status::notRegistered;
    return done;
}

} // namespace corvella::host
