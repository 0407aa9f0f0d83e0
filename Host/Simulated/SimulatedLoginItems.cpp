#include "Host/Simulated/SimulatedLoginItems.h"

#include "CorvellaCore/Domain/Error.h"

namespace corvella::host {

void SimulatedLoginItems::registerMainApp() {
    ++registerCalls;
    if (registerError)
        throw Error(*registerError);
    currentStatus = statusAfterRegistering;
}

void SimulatedLoginItems::unregisterMainApp() {
    ++unregisterCalls;
    if (unregisterError)
        throw Error(*unregisterError);
    currentStatus = Status::notRegistered;
}

} // namespace corvella::host
