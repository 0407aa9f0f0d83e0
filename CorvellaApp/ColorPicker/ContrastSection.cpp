/*
 * Lets the user enter two colors as hex text and shows how well they contrast. The text of the two
 * line edits is the only input: typing, choosing from a menu and swapping all end in setText() or
 * an edit, whose textChanged signal updates the field's dot and runs ContrastSection::refresh().
 * That function reads both texts again and either fills the sample, ratio and verdicts or hides
 * them when a text is no color. The menus follow the controller's history and palettes through its
 * change signals.
 */
#include "CorvellaApp/ColorPicker/ContrastSection.h"

#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/ColorSwatch.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/ColorPicker/ContrastCheck.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace corvella {

namespace {

// Taken from the palette's text color at 15 percent opacity, so the outline follows light and dark
// themes.
QColor borderColor(const QWidget* widget) {
    QColor color = widget->palette().color(QPalette::WindowText);
    color.setAlphaF(0.15);
    return color;
}

// The small circle beside a field: the field's color, or clear when the text is no color.
class ColorDot final : public QWidget {
public:
    explicit ColorDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("colorDot"));
        setFixedSize(18, 18);
    }
    void setColor(std::optional<PickedColor> color) {
        if (color_ == color)
            return;
        color_ = color;
        update();
    }
    const std::optional<PickedColor>& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a color only the outline appears, so the dot keeps its place in the row while
        // the text is being edited.
        painter.setBrush(color_ ? QBrush(toQColor(*color_)) : QBrush(Qt::transparent));
        painter.setPen(QPen(borderColor(this), 1));
        // A pen one pixel wide is centred on the path, so the ellipse is inset by half a pixel. In
        // the 18 by 18 widget it runs from 0.5 to 17.5 and the stroke reaches exactly 0 and 18.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    std::optional<PickedColor> color_;
};

} // namespace

// "Aa" in the text color on a rounded box of the background color.
class ContrastSample final : public QWidget {
public:
    explicit ContrastSample(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("contrastSample"));
        setFixedSize(64, 48);
    }
    void setColors(const PickedColor& text, const PickedColor& background) {
        text_ = text;
        background_ = background;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, toQColor(background_));
        painter.setPen(QPen(borderColor(this), 1));
        // The painter's brush is still unset, so this strokes the outline and leaves the filled
        // background as it is.
        painter.drawPath(shape);
        QFont font = this->font();
        font.setPixelSize(28);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(toQColor(text_));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    }

private:
    PickedColor text_;
    PickedColor background_{255, 255, 255};
};

// One color of the checker: its circle, its HEX field and a menu of the history's and the
// palettes' colors.
class ContrastColorField final : public QWidget {
public:
    // The controller is held by reference and must outlive the field. The initial text is set
    // before any signal is connected, which is why the end of the constructor updates the dot and
    // the menu itself.
    ContrastColorField(const QString& title, const QString& initialHex, ColorPickerController& colorPicker,
                       QWidget* parent)
        : QWidget(parent), colorPicker_(colorPicker) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        dot_ = new ColorDot(this);
        layout->addWidget(dot_);

        field_ = new QLineEdit(initialHex, this);
        field_->setObjectName(QStringLiteral("hexField"));
        field_->setAccessibleName(title);
        field_->setFixedWidth(100);
        layout->addWidget(field_);

        menuButton_ = new QToolButton(this);
        menuButton_->setObjectName(QStringLiteral("swatchMenuButton"));
        menuButton_->setIcon(symbolIcon("eyedropper", QPalette::ButtonText));
        menuButton_->setAutoRaise(true);
        // The button has no action of its own, so a press opens the menu straight away.
        menuButton_->setPopupMode(QToolButton::InstantPopup);
        // This class has no Q_OBJECT, so a plain tr() would look the text up under QWidget; the
        // context is named explicitly instead.
        const QString choose = QCoreApplication::translate("corvella::ContrastSection",
                                                           "Choose a pinned, recent or palette color");
        menuButton_->setToolTip(choose);
        menuButton_->setAccessibleName(choose);
        // Stays the button's menu for good; rebuildMenu() only empties and refills it, and relies
        // on it being there.
        menuButton_->setMenu(new QMenu(menuButton_));
        layout->addWidget(menuButton_);
        layout->addStretch(1);

        connect(field_, &QLineEdit::textChanged, this, [this] { refreshDot(); });
        connect(&colorPicker_, &ColorPickerController::historyChanged, this, [this] { rebuildMenu(); });
        connect(&colorPicker_, &ColorPickerController::palettesChanged, this, [this] { rebuildMenu(); });
        refreshDot();
        rebuildMenu();
    }

    QLineEdit* lineEdit() const { return field_; }

private:
    // fromHex() gives no value for text that is not a color, and the dot then turns clear.
    void refreshDot() { dot_->setColor(PickedColor::fromHex(field_->text().toStdString())); }

    void addColorItem(QMenu& menu, const PickedColor& color) {
        const QString hex = QString::fromStdString(color.hex());
        // The text is captured by value because the menu item outlives the loop that made it.
        // Setting it in the field goes the same way as typing, so the dot and the section follow
        // without further calls.
        menu.addAction(hex, this, [this, hex] { field_->setText(hex); });
    }

    // Colors of the history stand at the top level, and each palette that has colors gets a
    // submenu below them.
    void rebuildMenu() {
        QMenu* menu = menuButton_->menu();
        menu->clear();
        bool any = false;
        for (const PickedColor& color : colorPicker_.history().all()) {
            addColorItem(*menu, color);
            any = true;
        }
        for (const ColorPalette& palette : colorPicker_.palettes()) {
            // An empty palette would open an empty submenu. It also leaves `any` alone: with no
            // history and a single empty palette, the button ends up disabled.
            if (palette.colors.empty())
                continue;
            QMenu* submenu = menu->addMenu(QString::fromStdString(palette.name));
            for (const PickedColor& color : palette.colors)
                addColorItem(*submenu, color);
            any = true;
        }
        menuButton_->setEnabled(any);
    }

    ColorPickerController& colorPicker_;
    ColorDot* dot_;
    QLineEdit* field_;
    QToolButton* menuButton_;
};

// All widgets that refresh() touches must exist before the connections and the first call at the
// end, since refresh() uses them without null checks.
ContrastSection::ContrastSection(ColorPickerController& colorPicker, QWidget* parent)
    : QGroupBox(tr("Contrast"), parent) {
    setObjectName(QStringLiteral("contrastSection"));
    auto* layout = new QVBoxLayout(this);

    auto* fields = new QFormLayout;
    // The title is given to the field as its accessible name and again to the form as the visible
    // row label, so the two should stay the same.
    textField_ = new ContrastColorField(tr("Text Color"), QStringLiteral("#000000"), colorPicker, this);
    textField_->setObjectName(QStringLiteral("textColorField"));
    backgroundField_ =
        new ContrastColorField(tr("Background Color"), QStringLiteral("#FFFFFF"), colorPicker, this);
    backgroundField_->setObjectName(QStringLiteral("backgroundColorField"));
    fields->addRow(tr("Text Color"), textField_);
    fields->addRow(tr("Background Color"), backgroundField_);
    layout->addLayout(fields);

    preview_ = new QWidget(this);
    preview_->setObjectName(QStringLiteral("contrastPreview"));
    auto* previewLayout = new QHBoxLayout(preview_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(16);
    sample_ = new ContrastSample(preview_);
    previewLayout->addWidget(sample_);
    ratio_ = new QLabel(preview_);
    ratio_->setObjectName(QStringLiteral("contrastRatio"));
    QFont title = ratio_->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setWeight(QFont::DemiBold);
    title.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    ratio_->setFont(title);
    previewLayout->addWidget(ratio_);
    previewLayout->addStretch(1);
    // Being a child of preview_, the button is hidden along with it, so a swap by click happens
    // only while both texts are colors.
    auto* swap =
        new QPushButton(symbolIcon("arrow.up.arrow.down", QPalette::ButtonText), tr("Swap Colors"), preview_);
    swap->setObjectName(QStringLiteral("swapColorsButton"));
    connect(swap, &QPushButton::clicked, this, &ContrastSection::swapColors);
    previewLayout->addWidget(swap);
    layout->addWidget(preview_);

    verdictGrid_ = new QWidget(this);
    verdictGrid_->setObjectName(QStringLiteral("verdictGrid"));
    auto* grid = new QGridLayout(verdictGrid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    auto header = [this](const QString& text) {
        auto* label = new QLabel(text, verdictGrid_);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        return label;
    };
    // An empty label fills the corner above the row titles and left of the two level headings.
    grid->addWidget(new QLabel(QString(), verdictGrid_), 0, 0);
    grid->addWidget(header(QStringLiteral("AA")), 0, 1);
    grid->addWidget(header(QStringLiteral("AAA")), 0, 2);
    grid->addWidget(new QLabel(tr("Normal text"), verdictGrid_), 1, 0);
    grid->addWidget(new QLabel(tr("Large text (18 pt, or 14 pt bold)"), verdictGrid_), 2, 0);
    // Builds one cell of an icon and a text label but returns only the label. refresh() finds the
    // icon by the label's object name plus "Icon" inside the same cell, so the names and the
    // shared parent must be kept.
    auto verdict = [this, grid](const char* name, int row, int column) {
        auto* cell = new QWidget(verdictGrid_);
        auto* cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(4);
        auto* icon = new QLabel(cell);
        icon->setObjectName(QString::fromLatin1(name) + QStringLiteral("Icon"));
        auto* label = new QLabel(cell);
        label->setObjectName(QString::fromLatin1(name));
        cellLayout->addWidget(icon);
        cellLayout->addWidget(label);
        grid->addWidget(cell, row, column, Qt::AlignLeft);
        return label;
    };
    normalAA_ = verdict("normalAA", 1, 1);
    normalAAA_ = verdict("normalAAA", 1, 2);
    largeAA_ = verdict("largeAA", 2, 1);
    largeAAA_ = verdict("largeAAA", 2, 2);
    // The empty fourth column takes the spare width, which keeps the three used columns together
    // at the left.
    grid->setColumnStretch(3, 1);
    layout->addWidget(verdictGrid_);

    connect(textField_->lineEdit(), &QLineEdit::textChanged, this, &ContrastSection::refresh);
    connect(backgroundField_->lineEdit(), &QLineEdit::textChanged, this, &ContrastSection::refresh);
    // Both fields got their starting text before the connections were made, so black on white has
    // to be evaluated here once.
    refresh();
}

QString ContrastSection::textHex() const {
    return textField_->lineEdit()->text();
}
QString ContrastSection::backgroundHex() const {
    return backgroundField_->lineEdit()->text();
}

// Both texts are read first, because the first setText() overwrites one of them. Each setText()
// that alters a text runs refresh(): from #000000 on #FFFFFF, both fields briefly hold #FFFFFF,
// and the second call completes the swap.
void ContrastSection::swapColors() {
    const QString text = textHex();
    const QString background = backgroundHex();
    textField_->lineEdit()->setText(background);
    backgroundField_->lineEdit()->setText(text);
}

// Works from the current texts alone and keeps no state of its own, so it may be called at any
// time and in any order.
void ContrastSection::refresh() {
    const std::string textHex = this->textHex().toStdString();
    const std::string backgroundHex = this->backgroundHex().toStdString();
    const auto check = ContrastCheck::fromHexTexts(textHex, backgroundHex);
    preview_->setVisible(check.has_value());
    verdictGrid_->setVisible(check.has_value());
    // The hidden widgets keep their last values; they are filled anew before being seen again, as
    // both texts must first be colors.
    if (!check)
        return;
    // The dereferences have no check of their own: they rely on fromHexTexts() having accepted
    // these same two texts, so they must stay below the early return.
    sample_->setColors(*PickedColor::fromHex(textHex), *PickedColor::fromHex(backgroundHex));
    ratio_->setText(QString::fromStdString(check->text()));
    auto showVerdict = [this](QLabel* label, bool passes) {
        label->setText(passes ? tr("Pass") : tr("Fail"));
        // The same green and red are written again as QColor values for the icon below; change
        // both together or text and icon will differ.
        label->setStyleSheet(passes ? QStringLiteral("color: #1E8E3E;") : QStringLiteral("color: #D93025;"));
        // The search starts at the label's parent, the cell, so it can only find the icon that
        // belongs to this verdict.
        if (auto* icon =
                label->parentWidget()->findChild<QLabel*>(label->objectName() + QStringLiteral("Icon"))) {
            showSymbol(icon, passes ? "checkmark.circle.fill" : "xmark.octagon.fill", 14,
                       passes ? QColor(0x1E, 0x8E, 0x3E) : QColor(0xD9, 0x30, 0x25));
        }
    };
    showVerdict(normalAA_, check->normalTextAA());
    showVerdict(normalAAA_, check->normalTextAAA());
    showVerdict(largeAA_, check->largeTextAA());
    showVerdict(largeAAA_, check->largeTextAAA());
}

} // namespace corvella
