#pragma once

#include "CorvellaCore/ColorPicker/ColorFormat.h"
#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class QMenu;
class QPainter;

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

    // Draws a pin badge at the bottom trailing edge.
    void setBadged(bool badged);
    bool isBadged() const { return badged_; }

    QSize sizeHint() const override { return {size_, size_}; }

signals:
    // After the color was copied: in `format`, or in the user's chosen format when none is given.
    void copied(std::optional<corvella::ColorFormat> format);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintBadge(QPainter& painter) const;

    PickedColor color_;
    int size_;
    ColorPickerController& colorPicker_;
    ExtraItems extra_;
    bool badged_ = false;
};

// The color as Qt draws it.
QColor toQColor(const PickedColor& color);

} // namespace corvella
