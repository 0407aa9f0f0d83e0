/*
 * Moves a cursor through the tiles by modular arithmetic, so stepping past either end wraps
 * around.
 */
#include "CorvellaCore/Switcher/SwitcherSelection.h"

namespace corvella {

SwitcherSelection::SwitcherSelection(int count) : index(count >= 2 ? 1 : 0), count(count) {}

void SwitcherSelection::next() {
    if (count > 0)
        index = (index + 1) % count;
}

void SwitcherSelection::previous() {
    // Adding count first keeps the dividend from going negative: from tile 0 of 5, (0 + 5 - 1) % 5
    // = 4.
    if (count > 0)
        index = (index + count - 1) % count;
}

void SwitcherSelection::select(int position) {
    if (position >= 0 && position < count)
        index = position;
}

} // namespace corvella
