/*
 * Edits the menu bar preferences and shows notes that depend on the desktop's status area. The
 * controls write to dependencies_.menuBar, and its iconModeChanged and tabOrderChanged signals run
 * the render methods, so changes made elsewhere appear here too. The status area texts are
 * refreshed by a signal of the status bar controller. That controller and the hot keys are
 * optional pointers, checked before use.
 */
#include "CorvellaApp/Settings/MenuBarSection.h"

#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

// The titles belong to MenuBarPreferences and are looked up under its translation context; tr here
// would search this class's context instead.
constexpr const char* preferencesContext = "corvella::MenuBarPreferences";
// The side of a tab's symbol in the tab order list, in pixels.
constexpr int titleSymbolSize = 16;
// The position in this array is the item's index in the combo box. Filling the box, handling a
// choice and renderIconMode all rely on that, so the order can be changed here alone.
constexpr MenuBarIconMode iconModes[] = {MenuBarIconMode::glyph, MenuBarIconMode::cpuPercent,
                                         MenuBarIconMode::cpuChart};

} // namespace

// The index counts from 0 and the keys from 1, so the first tab shows "Ctrl+1".
QString MenuBarSection::shortcutText(int index) {
    return QStringLiteral("Ctrl+") + QString::number(index + 1);
}

// The switch has no default label, which lets a compiler warn when a place is added without a
// case. A place without wording of its own gets the general title after the switch.
QString MenuBarSection::iconRowTitle(host::StatusAreaPlace place) {
    switch (place) {
    case host::StatusAreaPlace::topBar:
        return tr("Top bar icon");
    case host::StatusAreaPlace::systemTray:
        return tr("System tray icon");
    case host::StatusAreaPlace::other:
        break;
    }
    return tr("Status icon");
}

QString MenuBarSection::panelShortcutTitle(host::StatusAreaPlace place) {
    switch (place) {
    case host::StatusAreaPlace::topBar:
        return tr("Open the top bar panel");
    case host::StatusAreaPlace::systemTray:
        return tr("Open the system tray panel");
    case host::StatusAreaPlace::other:
        break;
    }
    return tr("Open the status icon's panel");
}

MenuBarSection::MenuBarSection(SettingsDependencies& dependencies, QWidget* parent)
    : QGroupBox(tr("Menu Bar"), parent), dependencies_(dependencies) {
    setObjectName(QStringLiteral("settingsMenuBarSection"));
    auto* form = new QFormLayout(this);

    iconMode_ = new QComboBox(this);
    iconMode_->setObjectName(QStringLiteral("settingsMenuBarIconPicker"));
    SettingsRowParts::ignoreWheelUnlessFocused(iconMode_);
    for (MenuBarIconMode mode : iconModes)
        iconMode_->addItem(QCoreApplication::translate(preferencesContext, MenuBarPreferences::title(mode)));
    form->addRow(iconRowTitle(dependencies_.statusAreaPlace), iconMode_);
    connect(iconMode_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(std::size(iconModes)))
            dependencies_.menuBar.setIconMode(iconModes[index]);
    });

    // Without a hot key service the form has no recorder row at all, rather than a disabled one.
    if (dependencies_.hotKeys) {
        auto* recorder = new HotKeyRecorderView(panelShortcutTitle(dependencies_.statusAreaPlace),
                                                HotKeyAction::togglePanel,
                                                *dependencies_.hotKeys, dependencies_.mainQueue, this);
        recorder->setObjectName(QStringLiteral("settingsPanelHotKeyRecorder"));
        form->addRow(recorder);
    }

    // This container stays for the section's lifetime, while renderTabOrder replaces the rows
    // inside it.
    tabOrder_ = new QWidget(this);
    tabOrder_->setObjectName(QStringLiteral("settingsTabOrder"));
    tabRows_ = new QVBoxLayout(tabOrder_);
    tabRows_->setContentsMargins(0, 0, 0, 0);
    tabRows_->setSpacing(4);
    form->addRow(tr("Tab order"), tabOrder_);

    note_ = makeCaptionLabel(QString(), this);
    note_->setObjectName(QStringLiteral("settingsMenuBarNote"));
    form->addRow(note_);
    noStatusArea_ = makeCaptionLabel(
        tr("This desktop shows no status icons, so the icon is not shown. GNOME shows them once the "
           "AppIndicator extension is turned on (package gnome-shell-extension-appindicator). The "
           "panel's shortcut works without the icon."),
        this);
    noStatusArea_->setObjectName(QStringLiteral("settingsMenuBarNoStatusArea"));
    noStatusArea_->setWordWrap(true);
    form->addRow(noStatusArea_);
    if (dependencies_.statusBar)
        connect(dependencies_.statusBar, &StatusBarController::statusAreaChanged, this,
                &MenuBarSection::renderStatusArea);

    connect(&dependencies_.menuBar, &MenuBarPreferences::iconModeChanged, this,
            &MenuBarSection::renderIconMode);
    connect(&dependencies_.menuBar, &MenuBarPreferences::tabOrderChanged, this,
            &MenuBarSection::renderTabOrder);
    // The first fill comes last, when every widget these methods touch exists.
    renderIconMode();
    renderTabOrder();
    renderStatusArea();
}

void MenuBarSection::renderStatusArea() {
    // Without a controller the desktop's abilities are unknown, so this note stays hidden and the
    // one above uses the wording for a click that opens the panel.
    noStatusArea_->setVisible(dependencies_.statusBar && !dependencies_.statusBar->hasStatusArea());
    // What a click on the icon does is the desktop's choice.
    note_->setText(
        dependencies_.statusBar && dependencies_.statusBar->clickOpensMenu()
            ? tr("Click the icon for a short menu; double-click it, or choose Open Panel in the "
                 "menu, to open the panel. In the panel, Ctrl+1 to Ctrl+5 switch tabs and Esc "
                 "closes it.")
            : tr("Click the icon to open the panel; right-click it for a short menu. In the panel, "
                 "Ctrl+1 to Ctrl+5 switch tabs and Esc closes it."));
}

void MenuBarSection::renderIconMode() {
    // Stays -1 when the current mode is not in the list, which leaves the box blank.
    int index = -1;
    for (std::size_t i = 0; i < std::size(iconModes); ++i)
        if (iconModes[i] == dependencies_.menuBar.iconMode())
            index = static_cast<int>(i);
    iconMode_->setCurrentIndex(index);
}

void MenuBarSection::renderTabOrder() {
    // takeAt takes the item out of the layout and hands it to the caller, but does not delete its
    // widget. The two are therefore freed separately, until takeAt returns null for an empty
    // layout.
    while (QLayoutItem* item = tabRows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deleted later: the click that causes the redraw must not delete its own button.
            widget->hide();
            // Takes the old row out of the container at once, so a search for "settingsTabRow_0"
            // finds the new row and not the one awaiting deletion.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The layout item is an object apart from the button being clicked, so it can go
        // immediately.
        delete item;
    }
    const MenuBarTabOrder order = dependencies_.menuBar.tabOrder();
    const int count = static_cast<int>(order.size());
    for (int i = 0; i < count; ++i) {
        const MenuBarTab tab = order[static_cast<std::size_t>(i)];
        auto* row = new QWidget(tabOrder_);
        row->setObjectName(QStringLiteral("settingsTabRow_%1").arg(i));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* shortcut = new QLabel(shortcutText(i), row);
        shortcut->setObjectName(QStringLiteral("shortcut"));
        shortcut->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        shortcut->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(shortcut);
        // The tab's symbol and name as plain labels, which take the palette's text colour in
        // either theme (a style sheet would keep the colours of the palette it was made with).
        auto* symbol = new QLabel(row);
        symbol->setObjectName(QStringLiteral("titleSymbol"));
        showSymbol(symbol, MenuBarPreferences::symbol(tab), titleSymbolSize);
        layout->addWidget(symbol);
        auto* title =
            new QLabel(QCoreApplication::translate(preferencesContext, MenuBarPreferences::title(tab)), row);
        title->setObjectName(QStringLiteral("title"));
        // Symbol, gap and title together take 130 pixels: 130 - 16 - 6 leaves 108 for the title.
        // The fixed width keeps the buttons of all rows in line however long the names are.
        title->setFixedWidth(130 - titleSymbolSize - layout->spacing());
        layout->addWidget(title);
        auto makeMove = [this, row, layout, tab](const char* name, std::string_view symbol,
                                                 const QString& label, int delta, bool enabled) {
            auto* button = new QToolButton(row);
            button->setObjectName(QString::fromLatin1(name));
            button->setIcon(symbolIcon(symbol, QPalette::ButtonText));
            button->setAccessibleName(label);
            button->setToolTip(label);
            button->setAutoRaise(true);
            button->setEnabled(enabled);
            // The handler holds the tab itself and not its row number, so it moves the right tab
            // whatever the order has become.
            connect(button, &QToolButton::clicked, this,
                    [this, tab, delta] { dependencies_.menuBar.move(tab, delta); });
            layout->addWidget(button);
        };
        // The ends of the list cannot move outwards. With five tabs, row 0 has "Move up" disabled,
        // and row 4 has "Move down" disabled because 4 + 1 is not below 5.
        makeMove("moveUp", "chevron.up", tr("Move up"), -1, i > 0);
        makeMove("moveDown", "chevron.down", tr("Move down"), 1, i + 1 < count);
        tabRows_->addWidget(row, 0, Qt::AlignRight);
    }
}

} // namespace corvella
