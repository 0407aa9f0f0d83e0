#pragma once

#include "CorvellaApp/Switcher/SwitcherController.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QScrollArea;

namespace corvella {

class SwitcherState;
class SwitcherTile;
class ThumbnailCache;

// The floating grid the switcher shows while the modifier is held: one tile per tile of the state,
// the selected one highlighted and scrolled into view, pictures from the thumbnail cache replacing
// icons as they arrive. It never takes the keyboard focus or activates the program; the keyboard
// stays with the switcher's tap. A tile click reports its position. Main thread only.
class SwitcherPanel : public QWidget, public SwitcherController::Panel {
    Q_OBJECT

public:
    SwitcherPanel(SwitcherState& state, ThumbnailCache& thumbnails, host::Workspace& workspace,
                  std::function<void(int)> onPick, QWidget* parent = nullptr);

    // Sizes the panel for the tiles, centres it on the usable area of the screen under the pointer
    // (else the primary screen) and shows it; stays hidden without a screen.
    void show() override;
    void hide() override { QWidget::hide(); }
    std::optional<int> tileAt(int x, int y) const override;

    const std::vector<SwitcherTile*>& tiles() const { return tiles_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void updateSelection(int index);
    void updatePictures();

    SwitcherState& state_;
    ThumbnailCache& thumbnails_;
    host::Workspace& workspace_;
    std::function<void(int)> onPick_;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* layout_ = nullptr;
    std::vector<SwitcherTile*> tiles_;
};

} // namespace corvella
