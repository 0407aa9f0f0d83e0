#pragma once

#include "Host/SystemTray.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace corvella {

struct SettingsDependencies;

// The "Menu Bar" section: how the status item looks, the panel's shortcut (only while the hot keys
// have started), the order of the panel's tabs with buttons to move each one, and a note on the
// panel's keys, and, while the desktop shows no status icons, how to get them. Every change goes to
// the menu-bar preferences, which store it at once.
class MenuBarSection : public QGroupBox {
    Q_OBJECT

public:
    explicit MenuBarSection(SettingsDependencies& dependencies, QWidget* parent = nullptr);

    // The shortcut label of the tab at `index` (from 0) in the panel.
    static QString shortcutText(int index);
    // The titles of the icon's row and of the panel's shortcut, in the words of the desktop that
    // shows the icon: its top bar, its system tray, or a status icon elsewhere.
    static QString iconRowTitle(host::StatusAreaPlace place);
    static QString panelShortcutTitle(host::StatusAreaPlace place);

private:
    void renderIconMode();
    void renderTabOrder();
    void renderStatusArea();

    SettingsDependencies& dependencies_;
    QComboBox* iconMode_;
    QWidget* tabOrder_;
    QVBoxLayout* tabRows_;
    QLabel* note_;
    QLabel* noStatusArea_;
};

} // namespace corvella
