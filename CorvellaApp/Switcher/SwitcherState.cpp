#include "CorvellaApp/Switcher/SwitcherState.h"

namespace corvella {

SwitcherState& SwitcherState::shared() {
    static SwitcherState* const instance = new SwitcherState;
    return *instance;
}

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
