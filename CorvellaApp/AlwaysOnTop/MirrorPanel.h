#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace corvella {

// The floating window of a pinned window's copy: frameless, kept above the other windows (on X11
// through the window manager's "above" state), never taking the focus and left out of the
// taskbar and the window cycle. It draws the latest picture stretched over itself (its see-through
// parts stay so), with a pin badge 8 points inside its bottom-right corner, clear of the title
// bar's buttons; a click anywhere on it calls `onClick`.
class MirrorPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int badgeSize = 18;
    static constexpr int badgeInset = 8;

    explicit MirrorPanel(std::function<void()> onClick, QWidget* parent = nullptr);

    // The picture drawn; the last one stays until a new one comes.
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }
    // Where the badge stands on a panel of `panel`'s size.
    static QRect badgeRect(QSize panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClick_;
    QImage picture_;
};

} // namespace corvella
