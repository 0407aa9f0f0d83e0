#pragma once

#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <QGroupBox>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvella {

class ColorPickerController;
class PaletteRow;

// What Return in a palette's HEX field does: the text trimmed of spaces and tabs (not of line
// breaks) is added when it is a HEX color; otherwise a warning shows unless the field is empty.
struct HexEntryOutcome {
    std::optional<PickedColor> color;
    bool warn = false;
    bool operator==(const HexEntryOutcome&) const = default;
};
HexEntryOutcome evaluateHexEntry(const QString& text);

// The palette editor: one row per palette of the color picker (name, "Copy As", delete, the
// swatches and a HEX field) and a button that adds a palette. It holds no palettes of its own.
class PalettesSection final : public QGroupBox {
    Q_OBJECT
public:
    explicit PalettesSection(ColorPickerController& colorPicker, QWidget* parent = nullptr);

private:
    void rebuild();

    ColorPickerController& colorPicker_;
    QLabel* note_;
    QVBoxLayout* rows_;
    QPushButton* newPaletteButton_;
};

} // namespace corvella
