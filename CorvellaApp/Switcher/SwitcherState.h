#pragma once

#include "CorvellaCore/Switcher/SwitcherItem.h"

#include <QObject>

#include <vector>

namespace corvella {

// What the switcher's panel shows: the tiles of the latest opening and the highlighted one. Setting
// a value equal to the current one notifies nobody. Main thread only.
class SwitcherState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)

public:
    using QObject::QObject;

    const std::vector<SwitcherItem>& items() const { return items_; }
    void setItems(const std::vector<SwitcherItem>& items);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);

signals:
    void itemsChanged();
    void selectedIndexChanged(int index);

private:
    std::vector<SwitcherItem> items_;
    int selectedIndex_ = 0;
};

} // namespace corvella
