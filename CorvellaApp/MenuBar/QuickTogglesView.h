#pragma once

#include "CorvellaApp/MenuBar/MenuBarPanelModels.h"
#include "CorvellaCore/MenuBar/QuickToggleRules.h"

#include <QString>
#include <QWidget>

#include <array>

namespace corvella {

class QuickToggleButton;

// The row of quick toggles at the top of the menu-bar panel: the Dock click, the window switcher,
// the clipboard history and keep awake, each switched with one click. The row follows the settings,
// the permissions, Stage Manager, the clipboard's key failure and the keep-awake session as they
// change. Main thread only.
class QuickTogglesView : public QWidget {
    Q_OBJECT

public:
    explicit QuickTogglesView(MenuBarPanelModels models, QWidget* parent = nullptr);

    // What the toggles read of the models now.
    QuickToggleInputs inputs() const;
    QuickToggleButton* button(QuickToggleKind kind) const;

    static QString title(QuickToggleTitle title);
    static QString help(QuickToggleHelp help);

private:
    void render();
    void toggle(QuickToggleKind kind);

    MenuBarPanelModels models_;
    std::array<QuickToggleButton*, allQuickToggles.size()> buttons_{};
};

} // namespace corvella
