#pragma once

#include "CorvellaCore/MenuBar/MenuBarChoices.h"

#include <QObject>

namespace corvella {

namespace host {
class UserDefaults;
}

// The menu bar's own two choices, kept in the user defaults rather than the settings record: how
// the status item looks and the order of the panel's tabs. Loading reads both and writes nothing;
// every assignment writes at once, and observers hear only of real changes. Main thread only.
class MenuBarPreferences : public QObject {
    Q_OBJECT

public:
    static constexpr const char* iconModeKey = "menuBarIconMode";
    static constexpr const char* tabOrderKey = "menuBarTabOrder";

    explicit MenuBarPreferences(host::UserDefaults& defaults, QObject* parent = nullptr);

    MenuBarIconMode iconMode() const { return iconMode_; }
    void setIconMode(MenuBarIconMode mode);

    // Always each of the five tabs once after loading. An assigned order is stored as it is.
    const MenuBarTabOrder& tabOrder() const { return tabOrder_; }
    void setTabOrder(const MenuBarTabOrder& order);
    // Swaps `tab` with its neighbour `delta` places away and stores the order; nothing when the
    // tab is missing or the neighbour lies outside the order.
    void move(MenuBarTab tab, int delta);

    // The English titles, which are also the translation keys (context "MenuBarPreferences").
    static const char* title(MenuBarIconMode mode);
    static const char* title(MenuBarTab tab);
    // The symbol a tab is drawn with.
    static const char* symbol(MenuBarTab tab);

signals:
    void iconModeChanged();
    void tabOrderChanged();

private:
    host::UserDefaults& defaults_;
    MenuBarIconMode iconMode_;
    MenuBarTabOrder tabOrder_;
};

// Which tab the panel shows. Not stored: every launch starts on the first tab of the order.
class MenuBarNavigation : public QObject {
    Q_OBJECT

public:
    explicit MenuBarNavigation(MenuBarTab tab, QObject* parent = nullptr) : QObject(parent), tab_(tab) {}

    // The tab a panel over `preferences` opens on first.
    static MenuBarTab initialTab(const MenuBarPreferences& preferences);

    MenuBarTab tab() const { return tab_; }
    // Assigning the tab already shown tells nobody.
    void setTab(MenuBarTab tab);

signals:
    void tabChanged(corvella::MenuBarTab tab);

private:
    MenuBarTab tab_;
};

} // namespace corvella
