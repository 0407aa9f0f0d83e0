#pragma once

#include <QAbstractButton>

namespace corvella {

// One capsule of the panel's quick toggles: a symbol and a caption, filled with the accent colour
// while on, with a small orange dot over its top right corner while on but needing attention.
// Disabled, it stands for a feature this desktop does not have: drawn as off in the disabled
// colours, without a dot. It keeps its natural size where the row has room; in a row too narrow
// for every toggle (a long caption, a large font) it leaves out its symbol and narrows its
// padding, so its caption stays whole. What it shows is set by its owner; a click is an ordinary
// `clicked`.
class QuickToggleButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 5;
    // The padding beside the caption alone, in a row without room for the symbols.
    static constexpr int compactPadding = 6;
    static constexpr qreal dotDiameter = 7;

    explicit QuickToggleButton(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    bool needsAttention() const { return needsAttention_; }
    void setNeedsAttention(bool needsAttention);
    // The dot shows only on a toggle that is on and available.
    bool showsDot() const { return on_ && needsAttention_ && isEnabled(); }

    QSize sizeHint() const override;
    // The caption alone, with the narrow padding.
    QSize minimumSizeHint() const override;
    // Whether the symbol is drawn at the current width.
    bool showsSymbol() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    QRectF capsuleRect() const;
    void updateAccessibleValue();

    bool on_ = false;
    bool needsAttention_ = false;
};

} // namespace corvella
