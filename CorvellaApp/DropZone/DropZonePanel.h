#pragma once

#include <QWidget>

#include <functional>

namespace corvella {

class DropZoneController;
class DropZoneView;

// The floating shelf panel: a frameless tool window above the others and on every desktop that does
// not take the focus when it shows, and the drop target for everything dropped onto the shelf.
// Drags that began on the shelf itself are refused.
class DropZonePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 320;
    static constexpr int panelHeight = 340;

    explicit DropZonePanel(DropZoneController& controller, QWidget* parent = nullptr);

    // Called for Esc; the controller hides the panel.
    std::function<void()> onClose;

    DropZoneView* view() const { return view_; }
    QWidget* targetBorder() const { return targetBorder_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void retranslate();

    DropZoneController& controller_;
    DropZoneView* view_ = nullptr;
    // The accent border shown while a drag hovers over the shelf.
    QWidget* targetBorder_ = nullptr;
};

} // namespace corvella
