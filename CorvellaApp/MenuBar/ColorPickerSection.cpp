/*
 * Shows the color history as a grid of swatches with a button to pick more and a line that tells
 * what was copied. The controller owns the history: picking, pinning, removing and adding to a
 * palette are calls to it, and its historyChanged signal makes rebuild replace the whole grid. The
 * section itself remembers only the last copied text, which therefore outlives the swatch it came
 * from. A swatch reports a copy by a signal, which setCopied turns into that text.
 */
#include "CorvellaApp/MenuBar/ColorPickerSection.h"

#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/ColorSwatch.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"
#include "CorvellaCore/MenuBar/ToolsTabText.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

ColorPickerSection::ColorPickerSection(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), dependencies_(std::move(dependencies)) {
    setObjectName(QStringLiteral("colorPickerSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    auto* pick = new QPushButton(tr("Pick Color"));
    pick->setObjectName(QStringLiteral("pickColorButton"));
    // The tooltip is chosen once, here, by whether the controller can keep picking with Shift
    // held.
    pick->setToolTip(dependencies_.colorPicker.keepsPickingWithShift()
                         ? tr("Hold Shift as you click to pick several colors in a row")
                         : tr("Pick a color from the screen"));
    QFont small = pick->font();
    // Scales the style's own size instead of fixing one: 10 points become 9.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    pick->setFont(small);
    connect(pick, &QPushButton::clicked, this, [this] { dependencies_.colorPicker.pick(); });
    column->addWidget(new ToolsSectionHeader("eyedropper", tr("Color Picker"), pick, this));

    emptyHint_ = new QLabel(tr("Colors you pick show here."), this);
    emptyHint_->setObjectName(QStringLiteral("colorsEmptyHint"));
    ToolsSectionHeader::makeSecondaryCaption(*emptyHint_);
    column->addWidget(emptyHint_);

    grid_ = new QWidget(this);
    grid_->setObjectName(QStringLiteral("colorGrid"));
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setHorizontalSpacing(spacing);
    gridLayout_->setVerticalSpacing(spacing);
    // Keeps a partly filled grid packed at the top left instead of spread over the width.
    gridLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(grid_);

    copiedLine_ = new ElidedLabel(this);
    copiedLine_->setObjectName(QStringLiteral("colorCopiedLine"));
    ToolsSectionHeader::makeSecondaryCaption(*copiedLine_);
    column->addWidget(copiedLine_);

    connect(&dependencies_.colorPicker, &ColorPickerController::historyChanged, this,
            &ColorPickerSection::rebuild);
    // The signal only tells of later changes, so the history that already exists is shown here.
    rebuild();
}

// Goes by the layout and not by the children of grid_, because swatches taken out by rebuild
// remain children until the event loop deletes them. Layout order is also the order in which
// rebuild added them.
QList<ColorSwatch*> ColorPickerSection::swatches() const {
    QList<ColorSwatch*> found;
    for (int index = 0; index < gridLayout_->count(); ++index) {
        if (auto* swatch = qobject_cast<ColorSwatch*>(gridLayout_->itemAt(index)->widget()))
            found << swatch;
    }
    return found;
}

void ColorPickerSection::rebuild() {
    // A swatch may be rebuilt from inside its own context menu (pin, unpin, remove), so the old
    // ones go only once control is back in the event loop.
    while (QLayoutItem* item = gridLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    const ColorHistory& history = dependencies_.colorPicker.history();
    const bool empty = history.isEmpty();
    emptyHint_->setVisible(empty);
    grid_->setVisible(!empty);
    copiedLine_->setVisible(!empty);
    // With no colors the hint stands alone. copied_ is not cleared here, so its text shows again
    // once there are colors.
    if (empty)
        return;

    const std::vector<PickedColor> colors = history.all();
    for (std::size_t index = 0; index < colors.size(); ++index) {
        // Copied, as the functions below keep the color after this local list is gone.
        const PickedColor color = colors[index];
        const bool pinned = ToolsTabText::isPinned(history, color);
        auto* swatch = new ColorSwatch(
            color, swatchSize, dependencies_.colorPicker,
            [this, color, pinned](QMenu& menu) { fillContextMenu(menu, color, pinned); }, grid_);
        swatch->setBadged(pinned);
        if (pinned)
            swatch->setAccessibleName(tr("%1, pinned").arg(QString::fromStdString(color.hex())));
        connect(swatch, &ColorSwatch::copied, this,
                [this, color](std::optional<ColorFormat> format) { setCopied(color, format); });
        const int position = static_cast<int>(index);
        // Fills row by row: with 10 columns, position 23 lands in row 2, column 3, both counted
        // from 0.
        gridLayout_->addWidget(swatch, position / columns, position % columns);
    }
    renderCopiedLine();
}

void ColorPickerSection::fillContextMenu(QMenu& menu, const PickedColor& color, bool pinned) {
    // The actions hold the controller and a copy of the color, not the section or a swatch, since
    // the action itself may cause the swatches to be replaced. The menu is their context, so the
    // connections end with it.
    ColorPickerController* colorPicker = &dependencies_.colorPicker;
    if (pinned)
        menu.addAction(tr("Unpin"), &menu, [colorPicker, color] { colorPicker->unpin(color); });
    else
        menu.addAction(tr("Pin"), &menu, [colorPicker, color] { colorPicker->pin(color); });

    QMenu* palettes = menu.addMenu(tr("Add to Palette"));
    palettes->setObjectName(QStringLiteral("addToPaletteMenu"));
    const auto choices = ToolsTabText::paletteChoices(colorPicker->palettes(), color);
    for (const ToolsTabText::PaletteChoice& choice : choices) {
        // A palette that cannot take the color stays listed but disabled. The id is copied because
        // choices ends with this function while the menu lives on.
        QAction* action =
            palettes->addAction(QString::fromStdString(choice.name), palettes,
                                [colorPicker, color, id = choice.id] { colorPicker->add(color, id); });
        action->setEnabled(choice.enabled);
    }
    // Without palettes there is nothing to separate, and "New Palette" stands alone.
    if (!choices.empty())
        palettes->addSeparator();
    palettes->addAction(tr("New Palette"), palettes,
                        [colorPicker, color] { colorPicker->addPalette(color); });

    QAction* remove =
        menu.addAction(tr("Remove"), &menu, [colorPicker, color] { colorPicker->remove(color); });
    remove->setObjectName(QStringLiteral("removeColorAction"));
}

void ColorPickerSection::setCopied(const PickedColor& color, std::optional<ColorFormat> format) {
    // A format named by the swatch wins, then the user's setting, then hex. So a copy without a
    // format in a section that was given no copyFormat is reported as hex.
    const ColorFormat used = format                     ? *format
                             : dependencies_.copyFormat ? dependencies_.copyFormat()
                                                        : ColorFormat::hex;
    copied_ = QString::fromStdString(color.string(used));
    renderCopiedLine();
}

// Until the first copy the line explains how to use the swatches; after that it names the last
// copied text.
void ColorPickerSection::renderCopiedLine() {
    copiedLine_->setText(copied_ ? tr("Copied %1").arg(*copied_)
                                 : tr("Click a color to copy it, right-click for more"));
}

} // namespace corvella
