#include "Host/Simulated/SimulatedPaths.h"

namespace corvella::host {

SimulatedPaths::SimulatedPaths(std::filesystem::path root)
    : home(root / "home"), applicationSupport(home / ".local/share"), caches(home / ".cache"),
      executable(root / "bin/corvella") {}

} // namespace corvella::host
