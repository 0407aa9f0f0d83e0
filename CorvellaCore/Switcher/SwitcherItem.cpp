/*
 * Builds a tile's text id, whose prefix keeps window 42 ("w42") apart from process 42 ("a42").
 */
#include "CorvellaCore/Switcher/SwitcherItem.h"

namespace corvella {

std::string SwitcherItem::id() const {
    if (const auto window = kind.windowID())
        return "w" + std::to_string(*window);
    return "a" + std::to_string(pid);
}

} // namespace corvella
