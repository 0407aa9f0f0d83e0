#pragma once

#include <QPushButton>

namespace corvella {

// A push button that keeps its caption clear of its frame. The style's own margin leaves a long
// caption all but touching the frame; this one asks for a few pixels of air on each side.
class PaddedButton final : public QPushButton {
    Q_OBJECT
public:
    // Of the caption (and its symbol) from each side of the button, the frame included.
    static constexpr int captionAir = 8;

    explicit PaddedButton(QWidget* parent = nullptr);
    PaddedButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize widened(QSize size) const;
};

} // namespace corvella
