/*
 * Lays out a home folder and the system folders below one root, so a test stays inside its own
 * directory. It only composes paths and creates nothing on disk.
 */
#include "Host/Simulated/SimulatedPaths.h"

namespace corvella::host {

// Members are initialized in the order the class declares them, so `home`, `applicationSupport`
// and `configuration` must be declared before those built from them.
SimulatedPaths::SimulatedPaths(std::filesystem::path root)
    : home(root / "home"), applicationSupport(home / ".local/share"), caches(home / ".cache"),
      configuration(home / ".config"), state(home / ".local/state"),
      trash(applicationSupport / "Trash"), applications{applicationSupport / "applications"},
      session{.configHome = configuration.string(),
              .autostartFolders = {(root / "etc/xdg/autostart").string()},
              .userUnitFolders = {(root / "etc/systemd/user").string()},
              .systemUnitFolders = {(root / "etc/systemd/system").string()},
              .programFolders = {(root / "bin").string()}},
      executable(root / "bin/corvella") {}

} // namespace corvella::host
