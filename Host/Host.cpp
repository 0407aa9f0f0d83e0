/*
 * Holds the program's one host pointer without owning it: the host must be installed before
 * `current` is called, and outlive its use.
 */
#include "Host/Host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace corvella::host {

namespace {
std::atomic<Host*> installedHost{nullptr};
}

Host& current() {
    Host* host = installedHost.load(std::memory_order_acquire);
    if (!host) {
        std::fputs("corvella: no host installed\n", stderr);
        std::abort();
    }
    return *host;
}

bool isInstalled() { return installedHost.load(std::memory_order_acquire) != nullptr; }

// Pairs with the acquiring loads, so a thread that sees the pointer sees the host fully built.
void install(Host* host) { installedHost.store(host, std::memory_order_release); }

} // namespace corvella::host
