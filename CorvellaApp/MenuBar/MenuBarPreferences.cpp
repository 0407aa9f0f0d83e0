/*
 * Keeps the icon mode and tab order in memory beside their stored copies, and holds the tab now
 * open. Each setter of a stored choice writes first and compares afterwards, so an unchanged
 * choice is still written but not announced. Members are updated before a signal goes out, because
 * listeners read the new value back through the getters.
 */
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"

#include "Host/Host.h"
#include "Host/UserDefaults.h"

namespace corvella {

// The raw stored values pass through MenuBarChoices, so the members start out typed; no signal is
// sent.
MenuBarPreferences::MenuBarPreferences(host::UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults), iconMode_(MenuBarChoices::iconMode(defaults.string(iconModeKey))),
      tabOrder_(MenuBarChoices::tabOrder(defaults.stringList(tabOrderKey))) {}

void MenuBarPreferences::setIconMode(MenuBarIconMode mode) {
    defaults_.set(iconModeKey, std::string(toString(mode)));
    if (mode == iconMode_)
        return;
    iconMode_ = mode;
    emit iconModeChanged();
}

void MenuBarPreferences::setTabOrder(const MenuBarTabOrder& order) {
    defaults_.set(tabOrderKey, MenuBarChoices::rawValues(order));
    if (order == tabOrder_)
        return;
    tabOrder_ = order;
    emit tabOrderChanged();
}

void MenuBarPreferences::move(MenuBarTab tab, int delta) {
    // No result leaves store and memory untouched; otherwise setTabOrder stores and announces the
    // move.
    if (std::optional<MenuBarTabOrder> order = MenuBarChoices::moved(tabOrder_, tab, delta))
        setTabOrder(*order);
}

const char* MenuBarPreferences::title(MenuBarIconMode mode) {
    switch (mode) {
    case MenuBarIconMode::glyph:
        // QT_TR_NOOP only marks the text for translation; whoever shows it must look it up.
        return QT_TR_NOOP("Icon only");
    case MenuBarIconMode::cpuPercent:
        return QT_TR_NOOP("Icon + CPU %");
    case MenuBarIconMode::cpuChart:
        return QT_TR_NOOP("Icon + CPU chart");
    }
    return "";
}

const char* MenuBarPreferences::title(MenuBarTab tab) {
    switch (tab) {
    case MenuBarTab::overview:
        return QT_TR_NOOP("Overview");
    case MenuBarTab::clipboard:
        return QT_TR_NOOP("Clipboard");
    case MenuBarTab::cleanup:
        return QT_TR_NOOP("Cleanup");
    case MenuBarTab::system:
        return QT_TR_NOOP("System");
    case MenuBarTab::tools:
        return QT_TR_NOOP("Tools");
    }
    return "";
}

const char* MenuBarPreferences::symbol(MenuBarTab tab) {
    switch (tab) {
    case MenuBarTab::overview:
        return "gauge.with.dots.needle.33percent";
    case MenuBarTab::clipboard:
        return "doc.on.clipboard";
    case MenuBarTab::cleanup:
        return "sparkles";
    case MenuBarTab::system:
        return "cpu";
    case MenuBarTab::tools:
        return "wrench.and.screwdriver";
    }
    return "";
}

// An empty order can be assigned, and front() on it would be undefined, hence the fallback.
MenuBarTab MenuBarNavigation::initialTab(const MenuBarPreferences& preferences) {
    return preferences.tabOrder().empty() ? MenuBarTab::clipboard : preferences.tabOrder().front();
}

void MenuBarNavigation::setTab(MenuBarTab tab) {
    if (tab == tab_)
        return;
    // Set before the signal, since the panel's renderSelection reads tab() while handling it.
    tab_ = tab;
    emit tabChanged(tab);
}

} // namespace corvella
