/*
 * Shows the controller's palettes as editable rows and sends edits back to it by palette id.
 * Renaming, entering a HEX color, removing a swatch and deleting a palette call
 * ColorPickerController; its palettesChanged signal runs rebuild(), which hands the current
 * palettes to the rows through showPalette(). A row keeps a copy of the palette it last showed,
 * both to export it and to tell whether its swatches must be made again.
 */
#include "CorvellaApp/ColorPicker/PalettesSection.h"

#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/ColorSwatch.h"
#include "CorvellaApp/ColorPicker/PaletteExportLabel.h"
#include "CorvellaApp/ColorPicker/SwatchGridLayout.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace corvella {

namespace {

constexpr int swatchSize = 26;
constexpr int swatchSpacing = 8;

// A tab is a control character in Unicode, not a space separator, so it is named on its own. Line
// breaks match neither test and stay, while a no-break space is trimmed.
bool isTrimmedCharacter(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Moves inward from both ends. Two spaces, "#3352D6" and a tab make 10 characters: start stops at
// 2, end at 9, and mid(2, 7) is the bare color. With nothing but blanks, start reaches end and the
// result is empty.
QString trimmedOfSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmedCharacter(text.at(start)))
        ++start;
    while (end > start && isTrimmedCharacter(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

HexEntryOutcome evaluateHexEntry(const QString& text) {
    if (const auto color = PickedColor::fromHex(trimmedOfSpacesAndTabs(text).toStdString()))
        return {.color = *color, .warn = false};
    // The warning looks at the text before trimming, so a rejected entry made only of spaces still
    // counts as something typed.
    return {.color = std::nullopt, .warn = !text.isEmpty()};
}

// One palette: its name, "Copy As", delete, swatches and HEX field. The typed HEX text and its
// warning belong to the row and live as long as the palette does.
class PaletteRow final : public QWidget {
    Q_OBJECT
public:
    PaletteRow(const ColorPalette& palette, ColorPickerController& colorPicker, QWidget* parent)
        : QWidget(parent), colorPicker_(colorPicker), id_(palette.id) {
        setObjectName(QStringLiteral("paletteRow"));
        setProperty("paletteId", QString::fromStdString(id_));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(8);

        auto* header = new QHBoxLayout;
        nameField_ = new QLineEdit(this);
        nameField_->setObjectName(QStringLiteral("paletteNameField"));
        nameField_->setPlaceholderText(tr("Name"));
        nameField_->setAccessibleName(tr("Name"));
        nameField_->setFrame(false);
        QFont headline = nameField_->font();
        headline.setBold(true);
        nameField_->setFont(headline);
        // textEdited is emitted for the user's typing but not for setText(), so the name that
        // showPalette() writes does not come back as another rename.
        connect(nameField_, &QLineEdit::textEdited, this,
                [this](const QString& text) { colorPicker_.rename(id_, text.toStdString()); });
        header->addWidget(nameField_, 1);

        copyAsButton_ = new QToolButton(this);
        copyAsButton_->setObjectName(QStringLiteral("copyAsButton"));
        copyAsButton_->setText(tr("Copy As"));
        copyAsButton_->setPopupMode(QToolButton::InstantPopup);
        auto* copyAsMenu = new QMenu(copyAsButton_);
        for (const PaletteExportFormat format : allCases<PaletteExportFormat>()) {
            // The format is fixed per menu entry, but palette_ is read when the entry is chosen,
            // so one menu serves the row through later color changes.
            copyAsMenu->addAction(paletteExportLabel(format), this,
                                  [this, format] { colorPicker_.copyText(palette_.exportText(format)); });
        }
        copyAsButton_->setMenu(copyAsMenu);
        header->addWidget(copyAsButton_);

        auto* deleteButton = new QToolButton(this);
        deleteButton->setObjectName(QStringLiteral("deletePaletteButton"));
        deleteButton->setIcon(symbolIcon("trash", QPalette::ButtonText));
        deleteButton->setAutoRaise(true);
        deleteButton->setToolTip(tr("Delete Palette"));
        deleteButton->setAccessibleName(tr("Delete Palette"));
        connect(deleteButton, &QToolButton::clicked, this, [this] { colorPicker_.deletePalette(id_); });
        header->addWidget(deleteButton);
        layout->addLayout(header);

        swatchGrid_ = new QWidget(this);
        swatchGrid_->setObjectName(QStringLiteral("swatchGrid"));
        // Passing the widget as parent installs the layout on it; showPalette() and
        // rebuildSwatches() reach it through swatchGrid_->layout().
        new SwatchGridLayout(swatchSpacing, swatchGrid_);
        layout->addWidget(swatchGrid_);

        auto* hexRow = new QHBoxLayout;
        hexField_ = new QLineEdit(this);
        hexField_->setObjectName(QStringLiteral("hexField"));
        hexField_->setPlaceholderText(tr("Add a HEX color, like #3352D6"));
        hexField_->setAccessibleName(tr("Add a HEX color, like #3352D6"));
        connect(hexField_, &QLineEdit::returnPressed, this, &PaletteRow::addHex);
        // Any change of the text withdraws the warning, including the clear() after a successful
        // add. hexWarning_ is created a few lines below, so the field's text must not change
        // before then.
        connect(hexField_, &QLineEdit::textChanged, this, [this] { hexWarning_->setVisible(false); });
        hexRow->addWidget(hexField_, 1);

        hexWarning_ = new QWidget(this);
        hexWarning_->setObjectName(QStringLiteral("hexWarning"));
        auto* warningLayout = new QHBoxLayout(hexWarning_);
        warningLayout->setContentsMargins(0, 0, 0, 0);
        warningLayout->setSpacing(4);
        auto* warningIcon = new QLabel(hexWarning_);
        showSymbol(warningIcon, "exclamationmark.triangle.fill", 12, QColor(0xFF, 0x95, 0x00));
        auto* warningText = new QLabel(tr("Not a HEX color"), hexWarning_);
        warningText->setObjectName(QStringLiteral("hexWarningText"));
        QFont caption = warningText->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        warningText->setFont(caption);
        warningText->setStyleSheet(QStringLiteral("color: #E67E00;"));
        warningLayout->addWidget(warningIcon);
        warningLayout->addWidget(warningText);
        hexWarning_->setVisible(false);
        hexRow->addWidget(hexWarning_);
        layout->addLayout(hexRow);

        // Comes last because it uses the name field, the export button and the swatch grid made
        // above.
        showPalette(palette);
    }

    const std::string& id() const { return id_; }

    void showPalette(const ColorPalette& palette) {
        // The layout count is tested as well because a new row has no swatches yet. A change that
        // leaves the colors alone, such as a rename, keeps the existing swatches.
        const bool colorsChanged = palette.colors != palette_.colors || swatchGrid_->layout()->count() == 0;
        palette_ = palette;
        const QString name = QString::fromStdString(palette.name);
        // setText() moves the cursor to the end, so it is skipped when the name is the one just
        // typed; otherwise editing in the middle of a name would lose its place.
        if (nameField_->text() != name)
            nameField_->setText(name);
        copyAsButton_->setEnabled(!palette.colors.empty());
        if (colorsChanged)
            rebuildSwatches();
        // Hiding the empty grid also removes its share of the row's spacing.
        swatchGrid_->setVisible(!palette.colors.empty());
    }

private:
    void rebuildSwatches() {
        QLayout* grid = swatchGrid_->layout();
        // A swatch may go away from inside its own context menu ("Remove from Palette"), so
        // it is deleted once that menu has returned.
        while (QLayoutItem* item = grid->takeAt(0)) {
            // The layout item and the widget have separate lifetimes: deleting the item below
            // leaves the swatch alive, so the swatch needs its own removal.
            if (QWidget* swatch = item->widget()) {
                // Hiding and detaching take effect at once, so the old swatch is neither seen nor
                // a child of the grid while its deletion is pending.
                swatch->hide();
                swatch->setParent(nullptr);
                swatch->deleteLater();
            }
            delete item;
        }
        for (const PickedColor& color : palette_.colors) {
            // The color is captured by value, so the menu entry names its color without relying on
            // a position in a list that may have changed.
            auto* swatch = new ColorSwatch(color, swatchSize, colorPicker_, [this, color](QMenu& menu) {
                QAction* remove = menu.addAction(tr("Remove from Palette"), this,
                                                 [this, color] { colorPicker_.remove(color, id_); });
                remove->setObjectName(QStringLiteral("removeFromPalette"));
            });
            // The swatch was made without a parent; addWidget() makes it a child of swatchGrid_,
            // which then owns it.
            grid->addWidget(swatch);
        }
        // The grid's height depends on how many swatches it wraps, so the surrounding layout has
        // to ask for it again.
        swatchGrid_->updateGeometry();
    }

    void addHex() {
        const HexEntryOutcome outcome = evaluateHexEntry(hexField_->text());
        if (outcome.color) {
            colorPicker_.add(*outcome.color, id_);
            hexField_->clear();
            return;
        }
        // An empty field gives false here, so pressing Return in it shows nothing.
        hexWarning_->setVisible(outcome.warn);
    }

    ColorPickerController& colorPicker_;
    // Own copy of the palette's id, used as the key for controller calls and for matching in
    // rebuild().
    std::string id_;
    ColorPalette palette_;
    QLineEdit* nameField_;
    QToolButton* copyAsButton_;
    QWidget* swatchGrid_;
    QLineEdit* hexField_;
    QWidget* hexWarning_;
};

PalettesSection::PalettesSection(ColorPickerController& colorPicker, QWidget* parent)
    : QGroupBox(tr("Palettes"), parent), colorPicker_(colorPicker) {
    setObjectName(QStringLiteral("palettesSection"));
    auto* layout = new QVBoxLayout(this);

    note_ = makeCaptionLabel(tr("Keep the colors of a brand or a project together, then copy them as CSS variables, "
                                "JSON, SwiftUI or Tailwind. Right-click a color in the menu bar panel to add it to a "
                                "palette."),
                             this);
    note_->setObjectName(QStringLiteral("palettesNote"));
    layout->addWidget(note_);

    rows_ = new QVBoxLayout;
    rows_->setSpacing(8);
    layout->addLayout(rows_);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    newPaletteButton_ = new QPushButton(tr("New Palette"), this);
    newPaletteButton_->setObjectName(QStringLiteral("newPaletteButton"));
    connect(newPaletteButton_, &QPushButton::clicked, this, [this] { colorPicker_.addPalette(); });
    footer->addWidget(newPaletteButton_);
    layout->addLayout(footer);

    connect(&colorPicker_, &ColorPickerController::palettesChanged, this, &PalettesSection::rebuild);
    // The signal reports later changes only, so the palettes that already exist are shown by this
    // first call.
    rebuild();
}

// Rows are matched to palettes by id, so a row being typed in survives the changes it causes.
void PalettesSection::rebuild() {
    const std::vector<ColorPalette>& palettes = colorPicker_.palettes();
    std::vector<PaletteRow*> existing;
    // Empties the layout without destroying the row widgets, so they can be added again in palette
    // order. With rows A, B, C and palettes C, A, the rows C and A are reused in that order and B
    // is left over.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (auto* row = dynamic_cast<PaletteRow*>(item->widget()))
            existing.push_back(row);
        delete item;
    }
    for (const ColorPalette& palette : palettes) {
        const auto found = std::find_if(existing.begin(), existing.end(),
                                        [&](const PaletteRow* row) { return row->id() == palette.id; });
        PaletteRow* row = nullptr;
        if (found != existing.end()) {
            row = *found;
            // Taking a matched row out of the list means that what remains after the loop is
            // exactly the rows whose palette is gone. The pointer is read first because erase()
            // invalidates the iterator.
            existing.erase(found);
            row->showPalette(palette);
        } else {
            row = new PaletteRow(palette, colorPicker_, this);
        }
        rows_->addWidget(row);
    }
    // A row may go away while its own delete button is still being clicked.
    for (PaletteRow* gone : existing) {
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // The introduction is shown only while there is no palette.
    note_->setVisible(palettes.empty());
}

} // namespace corvella

#include "PalettesSection.moc"
