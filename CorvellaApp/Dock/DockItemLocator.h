#pragma once

#include "Host/Accessibility.h"
#include "Host/Workspace.h"

#include <optional>
#include <string_view>

namespace corvella {

// Finds the running application whose Dock icon lies under a point of the screen, by a hit test in
// the accessibility tree of the Dock's own process. Main thread only.
namespace DockItemLocator {

inline constexpr std::string_view dockIdentifier = "com.apple.dock";
// How far up from the hit element the walk looks for the Dock item; a tree that goes deeper, or
// that leads back to an element already seen, has no item there.
inline constexpr int maxParentDepth = 32;

// The running application whose Dock icon is at (`x`, `y`), in global screen coordinates with the
// origin at the top left of the main display; none for anything else (another application's
// window, the Trash, a folder, the icon of an application that does not run, a point that is not a
// finite number).
std::optional<host::RunningApplication> runningApp(host::Workspace& workspace, host::Accessibility& ax,
                                                   double x, double y);

} // namespace DockItemLocator

} // namespace corvella
