/*
 * Draws the switcher's grid and keeps it in step with two sources it does not own: the state,
 * which supplies items and selection, and the thumbnail cache, which supplies pictures. A change
 * of items rebuilds all tiles, while a change of selection or of pictures only touches the
 * existing ones. A tile's position in `tiles_` equals its item's index in the state, and
 * selection, clicks and `tileAt` all depend on that match. Showing the panel computes its geometry
 * afresh from the item count, so the items should be set before `show`.
 */
#include "CorvellaApp/Switcher/SwitcherPanel.h"

#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/Switcher/SwitcherTile.h"
#include "CorvellaApp/Widgets/ApplicationIcon.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "CorvellaCore/Switcher/SwitcherPanelLayout.h"
#include "Host/Workspace.h"

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace corvella {

namespace {

// The application's own icon, else the generic one: no tile is left blank.
QIcon iconOfProcess(host::Workspace& workspace, std::int32_t pid) {
    const std::optional<host::RunningApplication> app = workspace.application(pid);
    // The lookup runs from process to bundle identifier to installed application; a process that
    // has ended, or has no identifier, breaks the chain and gets the generic icon.
    const std::optional<host::InstalledApplication> installed =
        app && app->bundleIdentifier ? workspace.installedApplication(*app->bundleIdentifier) : std::nullopt;
    QIcon icon = installed ? applicationIcon(installed->icon) : QIcon();
    return icon.isNull() ? genericApplicationIcon() : icon;
}

WindowRect rectOf(const QRect& rect) {
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

} // namespace

SwitcherPanel::SwitcherPanel(SwitcherState& state, ThumbnailCache& thumbnails, host::Workspace& workspace,
                             std::function<void(int)> onPick, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      state_(state), thumbnails_(thumbnails), workspace_(workspace), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("switcherPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Lets the corners outside the rounded background drawn by `paintEvent` stay transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("switcherGrid"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars hidden, `updateSelection` is what brings a selected tile in an overflowing
    // grid into view.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new QWidget;
    grid_->setAutoFillBackground(false);
    layout_ = new QGridLayout(grid_);
    const int padding = static_cast<int>(SwitcherPanelLayout::padding);
    layout_->setContentsMargins(padding, padding, padding, padding);
    layout_->setSpacing(static_cast<int>(SwitcherPanelLayout::spacing));
    // Keeps the fixed-size tiles packed at the top left when the resizable grid widget is larger
    // than they need.
    layout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll_->setWidget(grid_);
    outer->addWidget(scroll_);

    connect(&state_, &SwitcherState::itemsChanged, this, &SwitcherPanel::rebuild);
    connect(&state_, &SwitcherState::selectedIndexChanged, this, &SwitcherPanel::updateSelection);
    connect(&thumbnails_, &ThumbnailCache::imagesChanged, this, &SwitcherPanel::updatePictures);
    // The state may already hold items, for which no signal will come, so the first tiles are
    // built here.
    rebuild();
}

void SwitcherPanel::rebuild() {
    // Deleting a widget also takes it out of its layout and parent, so the grid is empty before
    // the new tiles go in.
    for (SwitcherTile* tile : tiles_)
        delete tile;
    tiles_.clear();
    const std::vector<SwitcherItem>& items = state_.items();
    const int columns = SwitcherPanelLayout::columns(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* tile = new SwitcherTile(items[i], iconOfProcess(workspace_, items[i].pid), grid_);
        const int position = static_cast<int>(i);
        // The position is captured by value, as the loop variable is gone when the click comes. It
        // stays right because any change of items replaces the tiles.
        connect(tile, &SwitcherTile::clicked, this, [this, position] {
            if (onPick_)
                onPick_(position);
        });
        // Fills row by row: with 5 columns, position 6 goes to row 1, column 1.
        layout_->addWidget(tile, position / columns, position % columns);
        tiles_.push_back(tile);
    }
    // New tiles start with neither picture nor highlight, so both are applied again from the cache
    // and the state.
    updatePictures();
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setSelected(static_cast<int>(i) == state_.selectedIndex());
}

void SwitcherPanel::updateSelection(int index) {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setSelected(static_cast<int>(i) == index);
    // An index outside the tiles clears every highlight and scrolls nowhere.
    if (index >= 0 && static_cast<std::size_t>(index) < tiles_.size())
        scroll_->ensureWidgetVisible(tiles_[static_cast<std::size_t>(index)], 0, 0);
}

void SwitcherPanel::updatePictures() {
    const std::map<std::uint32_t, QImage>& images = thumbnails_.images();
    for (SwitcherTile* tile : tiles_) {
        const std::optional<std::uint32_t> window = tile->item().kind.windowID();
        const auto found = window ? images.find(*window) : images.end();
        // A null picture is set on purpose for an item without a window or a cached image: it
        // makes the tile fall back to its icon, also after its picture was dropped.
        tile->setPicture(found != images.end() ? found->second : QImage());
    }
}

std::optional<int> SwitcherPanel::tileAt(int x, int y) const {
    if (!isVisible())
        return std::nullopt;
    // The point is in global coordinates and is mapped into each tile. A tile scrolled out of view
    // still counts as visible to Qt, so the point must lie inside the panel's own rectangle too.
    for (std::size_t position = 0; position < tiles_.size(); ++position) {
        const SwitcherTile* tile = tiles_[position];
        if (tile->isVisible() && tile->rect().contains(tile->mapFromGlobal(QPoint(x, y))) &&
            rect().contains(mapFromGlobal(QPoint(x, y))))
            return int(position);
    }
    return std::nullopt;
}

void SwitcherPanel::show() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<WindowRect> frames;
    std::optional<std::size_t> primary;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // The full geometry decides which screen holds the pointer, so a pointer over a task bar
        // still counts; the available geometry is used further down to place the panel.
        frames.push_back(rectOf(screens[i]->geometry()));
        if (screens[i] == QGuiApplication::primaryScreen())
            primary = static_cast<std::size_t>(i);
    }
    const QPoint pointer = QCursor::pos();
    const std::optional<std::size_t> screen =
        SwitcherPanelLayout::screenIndex(frames, pointer.x(), pointer.y(), primary);
    if (!screen)
        return;
    const WindowRect frame =
        SwitcherPanelLayout::frame(static_cast<int>(state_.items().size()),
                                   rectOf(screens[static_cast<qsizetype>(*screen)]->availableGeometry()));
    setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    QWidget::show();
    raise();
    // Repeated once the panel has its new size, since the scroll position needed to reveal the
    // selected tile depends on it.
    updateSelection(state_.selectedIndex());
}

void SwitcherPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.92f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace corvella
