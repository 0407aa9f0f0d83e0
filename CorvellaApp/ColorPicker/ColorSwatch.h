#pragma once

#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <QAbstractButton>

#include <functional>

class QMenu;

namespace corvella {

class ColorPickerController;

// A round color button: a click copies the color in the user's chosen format; the context menu
// offers the color's text in every format, then the owner's further items.
class ColorSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    using ExtraItems = std::function<void(QMenu&)>;

    ColorSwatch(const PickedColor& color, int size, ColorPickerController& colorPicker, ExtraItems extra = {},
                QWidget* parent = nullptr);

    const PickedColor& color() const { return color_; }
    // The context menu as it is shown; the caller owns it.
    QMenu* makeContextMenu();

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PickedColor color_;
    int size_;
    ColorPickerController& colorPicker_;
    ExtraItems extra_;
};

// The color as Qt draws it.
QColor toQColor(const PickedColor& color);

} // namespace corvella
