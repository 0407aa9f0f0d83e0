#pragma once

#include "CorvellaApp/MenuBar/MenuBarPanelActions.h"
#include "CorvellaApp/MenuBar/MenuBarPanelModels.h"
#include "CorvellaCore/MenuBar/MenuBarChoices.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QShortcut;
class QToolButton;
class QVBoxLayout;

namespace corvella {

class QuickTogglesView;

// What fills the menu-bar panel, top to bottom: the product name with a warning while a permission
// is missing, the quick toggles, the tab bar in the user's order (Ctrl+1 to Ctrl+5 choose by
// position), the selected tab, and a footer of four icon buttons. The selected tab's view is made
// anew every time the tab is shown and when the language changes. Main thread only.
class MenuBarPanelContent : public QWidget {
    Q_OBJECT

public:
    MenuBarPanelContent(MenuBarPanelModels models, MenuBarPanelActions actions, MenuBarTabFactory makeTab,
                        QWidget* parent = nullptr);

    // The view of the selected tab.
    QWidget* tabView() const { return tabView_; }
    // The tab bar's button of `tab`.
    QToolButton* tabButton(MenuBarTab tab) const;
    // Selects the tab at `position` of the order (from 0), as Ctrl+(position + 1) does; nothing
    // past the end.
    void selectPosition(int position);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    QToolButton* makeFooterButton(const char* objectName, const char* symbol,
                                  const std::function<void()>& action);
    void renderHeader();
    void renderTabBar();
    void renderSelection();
    void showTab(MenuBarTab tab);
    void retranslate();

    MenuBarPanelModels models_;
    MenuBarPanelActions actions_;
    MenuBarTabFactory makeTab_;

    QLabel* title_ = nullptr;
    QToolButton* permissionsButton_ = nullptr;
    QuickTogglesView* quickToggles_ = nullptr;
    QWidget* tabBar_ = nullptr;
    QHBoxLayout* tabBarLayout_ = nullptr;
    QButtonGroup* tabGroup_ = nullptr;
    std::vector<std::pair<MenuBarTab, QToolButton*>> tabButtons_;
    std::vector<QShortcut*> shortcuts_;
    QVBoxLayout* tabSlot_ = nullptr;
    QPointer<QWidget> tabView_;
    QToolButton* showButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QToolButton* updatesButton_ = nullptr;
    QToolButton* quitButton_ = nullptr;
};

} // namespace corvella
