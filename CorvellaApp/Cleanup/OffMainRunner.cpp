/*
 * Queues work for the main thread, checking the owner's life when it runs, not when posted.
 */
#include "CorvellaApp/Cleanup/OffMainRunner.h"

#include "Host/Host.h"

namespace corvella {

void OffMainRunner::post(const std::weak_ptr<int>& alive, std::function<void()> work) {
    host::current().mainQueue.post([alive, work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

} // namespace corvella
