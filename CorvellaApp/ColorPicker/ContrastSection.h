#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;
class QPushButton;

namespace corvella {

class ColorPickerController;
class ContrastColorField;
class ContrastSample;

// The contrast checker: a text color and a background color typed as HEX or chosen from the
// history and the palettes, a preview, the ratio and the WCAG pass levels. The two colors live
// only here and start as black on white.
class ContrastSection final : public QGroupBox {
    Q_OBJECT
public:
    explicit ContrastSection(ColorPickerController& colorPicker, QWidget* parent = nullptr);

    QString textHex() const;
    QString backgroundHex() const;

private:
    void refresh();
    void swapColors();

    ContrastColorField* textField_;
    ContrastColorField* backgroundField_;
    QWidget* preview_;
    ContrastSample* sample_;
    QLabel* ratio_;
    QWidget* verdictGrid_;
    QLabel* normalAA_;
    QLabel* normalAAA_;
    QLabel* largeAA_;
    QLabel* largeAAA_;
};

} // namespace corvella
