/*
 * Fills a menu the caller owns from a snapshot of state and a set of callbacks, and keeps nothing
 * itself. Each call first takes the former items and submenus out, then appends the new ones from
 * top to bottom, so the order of the calls is the order on screen. The callbacks are copied into
 * the items, so `actions` need not outlive the call. An empty callback leaves an item that does
 * nothing, except the drop zone's, which is left out.
 */
#include "CorvellaApp/MenuBar/StatusMenu.h"

#include "CorvellaApp/KeepAwake/KeepAwakeDurationLabel.h"
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace corvella::StatusMenu {

namespace {

// The item is the context of its own connection, so the copied callback goes when the item is
// deleted. It is returned for callers that add a shortcut or data.
QAction* addItem(QMenu& menu, const char* objectName, const QString& title, std::function<void()> action) {
    QAction* item = menu.addAction(title);
    item->setObjectName(QString::fromLatin1(objectName));
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] {
        if (action)
            action();
    });
    return item;
}

} // namespace

void populate(QMenu& menu, const State& state, const Actions& actions) {
    // The previous items go later, not at once: one of them may be the item being chosen. Their
    // names go now, so that only the new items answer to them.
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        // An action owned elsewhere is only taken out. A submenu's own entry is such a one: its
        // parent is the submenu, and it is deleted with it below.
        if (old->parent() == &menu) {
            old->setObjectName(QString());
            old->deleteLater();
        }
    }
    // Removing an entry does not delete its submenu, which stays a child of `menu`: without this
    // loop one more would pile up with each call.
    for (QMenu* oldSubmenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        oldSubmenu->setObjectName(QString());
        for (QAction* old : oldSubmenu->actions())
            old->setObjectName(QString());
        oldSubmenu->deleteLater();
    }

    if (state.offersPanel) {
        addItem(menu, "openPanelItem", QCoreApplication::translate("StatusMenu", "Open Panel"),
                actions.openPanel);
        menu.addSeparator();
    }
    addItem(menu, "pinWindowItem",
            QCoreApplication::translate("StatusMenu", "Pin or Unpin the Window in Front"),
            actions.togglePinWindow);
    addItem(menu, "pickColorItem", QCoreApplication::translate("StatusMenu", "Pick Color"),
            actions.pickColor);
    if (actions.toggleDropZone)
        addItem(menu, "dropZoneItem",
                state.dropZoneVisible ? QCoreApplication::translate("StatusMenu", "Hide Drop Zone")
                                      : QCoreApplication::translate("StatusMenu", "Show Drop Zone"),
                actions.toggleDropZone);

    auto* keepAwake = new QMenu(QCoreApplication::translate("StatusMenu", "Keep Awake"), &menu);
    keepAwake->setObjectName(QStringLiteral("keepAwakeMenu"));
    // Asks for a session, not for `keptAwake`: while only a listed application holds the computer
    // awake, the entry is checked but has no "Turn Off".
    if (state.hasSession) {
        addItem(*keepAwake, "turnOffItem", QCoreApplication::translate("StatusMenu", "Turn Off"),
                actions.stopKeepAwake);
        keepAwake->addSeparator();
    }
    for (const std::int64_t minutes : KeepAwakePolicy::durations) {
        QAction* length = addItem(*keepAwake, "keepAwakeLengthItem", KeepAwakeDurationLabel::title(minutes),
                                  [start = actions.startKeepAwake, minutes] {
                                      if (start)
                                          start(minutes);
                                  });
        // The type is named since std::int64_t is `long` on some platforms while qint64 is `long
        // long`: the variant then holds the same type on each.
        length->setData(QVariant::fromValue<qint64>(minutes));
    }
    QAction* keepAwakeItem = menu.addMenu(keepAwake);
    keepAwakeItem->setObjectName(QStringLiteral("keepAwakeItem"));
    keepAwakeItem->setCheckable(true);
    keepAwakeItem->setChecked(state.keptAwake);

    menu.addSeparator();
    addItem(menu, "showCorvellaItem", QCoreApplication::translate("StatusMenu", "Show Corvella"),
            actions.showMainWindow);
    addItem(menu, "settingsItem", QCoreApplication::translate("StatusMenu", "Settings…"),
            actions.showSettings)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addItem(menu, "checkForUpdatesItem", QCoreApplication::translate("StatusMenu", "Check for Updates…"),
            actions.checkForUpdates);
    menu.addSeparator();
    addItem(menu, "quitItem", QCoreApplication::translate("StatusMenu", "Quit Corvella"), actions.quit)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

} // namespace corvella::StatusMenu
