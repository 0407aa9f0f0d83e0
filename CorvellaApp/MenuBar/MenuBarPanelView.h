#pragma once

#include "CorvellaApp/MenuBar/MenuBarPanelActions.h"
#include "CorvellaApp/MenuBar/MenuBarPanelModels.h"

#include <QWidget>

namespace corvella {

class MenuBarPanelContent;

// The root of the menu-bar panel: its content at exactly 360 × 500, in the interface language the
// user chose (checked again each time the panel shows). It draws no background of its own; the
// panel window does. Main thread only.
class MenuBarPanelView : public QWidget {
    Q_OBJECT

public:
    using Actions = MenuBarPanelActions;
    using TabFactory = MenuBarTabFactory;

    static constexpr QSize panelSize{360, 500};

    MenuBarPanelView(MenuBarPanelModels models, Actions actions, TabFactory makeTab,
                     QWidget* parent = nullptr);

    MenuBarPanelContent* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    MenuBarPanelContent* content_;
};

} // namespace corvella
