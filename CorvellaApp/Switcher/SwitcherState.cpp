/*
 * Stores each new value before emitting its signal, so connected slots already read the new one
 * through the getters.
 */
#include "CorvellaApp/Switcher/SwitcherState.h"

namespace corvella {

void SwitcherState::setItems(const std::vector<SwitcherItem>& items) {
    if (items == items_)
        return;
    items_ = items;
    emit itemsChanged();
}

void SwitcherState::setSelectedIndex(int index) {
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    emit selectedIndexChanged(index);
}

} // namespace corvella
