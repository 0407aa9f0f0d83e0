/*
 * Shows running applications as rows and lets one of them at a time be put up for quitting. The
 * state is the application list, the sort and an optional pending request; a change to one of
 * these ends in rebuildRows, which throws the old rows away and builds new ones with makeRow. A
 * quit travels in two steps: askToQuit records the request, makeRow draws that row with its
 * confirmation buttons, and confirmQuit passes the request to the callback given at construction.
 * The rows hold no state of their own, so they can be replaced at any moment.
 */
#include "CorvellaApp/MenuBar/AppList.h"

#include "CorvellaApp/Widgets/ApplicationIcon.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

namespace {

constexpr int iconSize = 18;

} // namespace

AppList::AppList(AppListSort sort, QuitApp quit, QWidget* parent)
    : QWidget(parent), sort_(sort), quit_(std::move(quit)) {
    setObjectName(QStringLiteral("appList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("appListTitle"));
    title_->setFont(captionFont(font(), QFont::Medium));
    title_->setForegroundRole(QPalette::PlaceholderText);
    // A hidden widget takes no room in the layout, so without a title the rows start at the top.
    title_->setVisible(false);
    column->addWidget(title_);

    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("appListRows"));
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    column->addWidget(rows_);
    // The row texts are translated when a row is built, so a change of language needs new rows.
    followLanguage(*this, [this] { rebuildRows(); });
}

void AppList::setTitle(const QString& title) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
}

void AppList::setApps(std::vector<AppUsage> apps) {
    // An equal list keeps the present rows, so a refresh without news does not replace a button
    // the user is about to press.
    if (apps == apps_)
        return;
    apps_ = std::move(apps);
    rebuildRows();
}

void AppList::setSort(AppListSort sort) {
    if (sort == sort_)
        return;
    sort_ = sort;
    rebuildRows();
}

void AppList::askToQuit(std::int32_t pid, bool force) {
    const Pending next{pid, force};
    // The process id and the kind both count: with {412, false} pending, asking again for 412 with
    // force true is a new request and turns "Quit" into "Force Quit".
    if (pending_ == next)
        return;
    pending_ = next;
    rebuildRows();
}

void AppList::cancelQuit() {
    if (!pending_)
        return;
    pending_.reset();
    rebuildRows();
}

void AppList::confirmQuit() {
    if (!pending_)
        return;
    // The request is copied and cleared before the callback runs, so a callback that comes back
    // into this list finds nothing pending and cannot confirm it twice.
    const Pending chosen = *pending_;
    pending_.reset();
    // Only an application still listed is asked: its row is what the user confirmed.
    const bool listed = std::any_of(apps_.begin(), apps_.end(),
                                    [&](const AppUsage& app) { return app.id == chosen.pid; });
    // Calling an empty std::function throws, so a list made without a callback just drops the
    // request.
    if (listed && quit_)
        quit_(chosen.pid, chosen.force);
    // Needed even when nothing was asked to quit, as the row still shows its confirmation buttons.
    rebuildRows();
}

QMenu* AppList::makeRowMenu(std::int32_t pid, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("appRowMenu"));
    // The menu items only record a request. They hold the process id rather than the row, so they
    // still work after the rows have been rebuilt.
    QAction* quit = menu->addAction(tr("Quit…"), this, [this, pid] { askToQuit(pid, false); });
    quit->setObjectName(QStringLiteral("appRowQuit"));
    QAction* force = menu->addAction(tr("Force Quit…"), this, [this, pid] { askToQuit(pid, true); });
    force->setObjectName(QStringLiteral("appRowForceQuit"));
    return menu;
}

void AppList::rebuildRows() {
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the list at once; deleted later, as the click that rebuilds may come from it.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    for (const AppUsage& app : apps_)
        rowsLayout_->addWidget(makeRow(app));
}

QWidget* AppList::makeRow(const AppUsage& app) {
    auto* row = new QWidget(rows_);
    row->setObjectName(QStringLiteral("appRow"));
    row->setProperty("pid", app.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("appRowIcon"));
    icon->setFixedSize(iconSize, iconSize);
    // Without an icon the label stays empty but keeps its 18 by 18 size, so the names stay
    // aligned.
    if (const QIcon appIcon = applicationIcon(app.icon); !appIcon.isNull())
        icon->setPixmap(appIcon.pixmap(iconSize, iconSize));
    line->addWidget(icon);

    // A name too long for the row ends in "…" and shows whole in its tooltip.
    auto* name = new ElidedLabel(row, Qt::ElideRight);
    name->setText(QString::fromStdString(app.name));
    name->setObjectName(QStringLiteral("appRowName"));
    // The stretch gives the name the spare width and keeps what follows at the right edge.
    line->addWidget(name, 1);

    const QString appName = QString::fromStdString(app.name);
    // The buttons take the place of the figure and the quit button in this row alone; the other
    // rows keep theirs.
    if (pending_ && pending_->pid == app.id) {
        auto* cancel = new QPushButton(tr("Cancel"), row);
        cancel->setObjectName(QStringLiteral("appRowCancel"));
        connect(cancel, &QPushButton::clicked, this, &AppList::cancelQuit);
        line->addWidget(cancel);
        auto* confirm = new QPushButton(pending_->force ? tr("Force Quit") : tr("Quit"), row);
        confirm->setObjectName(QStringLiteral("appRowConfirm"));
        QPalette destructive = confirm->palette();
        destructive.setColor(QPalette::ButtonText, QColor(0xff, 0x3b, 0x30));
        confirm->setPalette(destructive);
        connect(confirm, &QPushButton::clicked, this, &AppList::confirmQuit);
        line->addWidget(confirm);
    } else {
        auto* figure = new QLabel(QString::fromStdString(PanelSystemFigures::appFigure(app, sort_)), row);
        figure->setObjectName(QStringLiteral("appRowFigure"));
        figure->setFont(captionFont(font(), QFont::Normal));
        figure->setForegroundRole(QPalette::PlaceholderText);
        line->addWidget(figure);

        auto* quit = new QToolButton(row);
        quit->setObjectName(QStringLiteral("appRowQuitButton"));
        quit->setAutoRaise(true);
        quit->setIcon(symbolIcon("xmark.circle.fill"));
        quit->setIconSize(QSize(14, 14));
        quit->setToolTip(tr("Quit %1").arg(appName));
        quit->setAccessibleName(tr("Quit %1").arg(appName));
        // Copied because app refers to an element of apps_, which setApps replaces while the
        // connection may still exist.
        const std::int32_t pid = app.id;
        connect(quit, &QToolButton::clicked, this, [this, pid] { askToQuit(pid, false); });
        line->addWidget(quit);
    }

    row->setContextMenuPolicy(Qt::CustomContextMenu);
    const std::int32_t pid = app.id;
    connect(row, &QWidget::customContextMenuRequested, this, [this, row, pid](const QPoint& at) {
        // The menu belongs to the list, not to the row, so a refresh that replaces the rows does
        // not destroy an open menu. popup returns at once, hence the deletion on close.
        QMenu* menu = makeRowMenu(pid, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(row->mapToGlobal(at));
    });
    return row;
}

} // namespace corvella
