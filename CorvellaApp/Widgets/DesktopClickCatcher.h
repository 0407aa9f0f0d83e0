#pragma once

#include <QWidget>

#include <functional>

namespace corvella {

// A see-through window spread over the whole desktop as its background, below every other window,
// that tells of a click on it: a click on the empty desktop, which gives no other window the
// keyboard and so would leave a floating panel open. Shown only where a compositing manager draws
// see-through windows (elsewhere it would black the desktop out). It never takes the keyboard.
class DesktopClickCatcher : public QWidget {
    Q_OBJECT

public:
    explicit DesktopClickCatcher(std::function<void()> clicked, QWidget* parent = nullptr);

    // Spreads over every screen and shows, below the other windows.
    void cover();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> clicked_;
};

} // namespace corvella
