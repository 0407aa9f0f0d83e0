#pragma once

#include "CorvellaCore/ColorPicker/ColorFormat.h"
#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace corvella {

class ColorPickerController;
class ColorSwatch;
class ElidedLabel;

// The color picker section of the panel's Tools tab: "Pick Color", then the picked colors
// (pinned ones first, with a badge) as a grid of round swatches. A click copies a color in the
// user's format and the line under the grid confirms what was copied; the context menu copies it
// in any format, pins or unpins it, adds it to a palette or removes it.
class ColorPickerSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 10;
    static constexpr int swatchSize = 22;
    static constexpr int spacing = 8;

    struct Dependencies {
        ColorPickerController& colorPicker;
        // The format a click copies in: the user's setting.
        std::function<ColorFormat()> copyFormat;
    };

    explicit ColorPickerSection(Dependencies dependencies, QWidget* parent = nullptr);

    // The swatches in grid order.
    QList<ColorSwatch*> swatches() const;
    // The text copied last from this section; absent until something is copied.
    const std::optional<QString>& copied() const { return copied_; }

private:
    void rebuild();
    void fillContextMenu(QMenu& menu, const PickedColor& color, bool pinned);
    void setCopied(const PickedColor& color, std::optional<ColorFormat> format);
    void renderCopiedLine();

    Dependencies dependencies_;
    QLabel* emptyHint_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    ElidedLabel* copiedLine_;
    std::optional<QString> copied_;
};

} // namespace corvella
