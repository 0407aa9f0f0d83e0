/*
 * Checks a style that wraps the platform's, takes the icons off dialog buttons, and draws message
 * box symbols in the text colour. A deliberately colourful style plays the platform, once wrapped
 * and once bare, so that a missing icon can be put down to the wrapper. The last test works on the
 * application's own style instead, which is shared by the whole process.
 */
#include "CorvellaApp/Widgets/MonochromeStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace corvella;

namespace {

// A platform style as some desktops give it: icons on dialog buttons and full-colour pictures
// (red) for every standard icon.
class ColourfulStyle : public QProxyStyle {
public:
    // Fusion is built into Qt, so the base style does not depend on the desktop the tests run on.
    ColourfulStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // The picture is the same solid red whatever is asked for, so one that gets through the
    // wrapper stands out from the text colour.
    QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
        QPixmap red(32, 32);
        red.fill(Qt::red);
        return QIcon(red);
    }
};

// Whether every pixel the picture draws is the colour `ink` (at any coverage), and it draws some.
bool drawnOnlyIn(const QPixmap& pixmap, const QColor& ink) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    bool drawn = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint pixels are skipped because their colour is rounded when the alpha is divided
            // out again: at alpha 16 one stored step is worth about 16 levels, at 128 only about
            // 2, well within the tolerance of 8.
            if (pixel.alpha() < 128)
                continue;
            drawn = true;
            if (std::abs(pixel.red() - ink.red()) > 8 || std::abs(pixel.green() - ink.green()) > 8 ||
                std::abs(pixel.blue() - ink.blue()) > 8)
                return false;
        }
    // A null or blank pixmap ends here with false, so a missing symbol cannot pass as one in the
    // right colour.
    return drawn;
}

class MonochromeStyleTest : public ::testing::Test {
protected:
    // Must stay declared before style, whose initialiser takes this pointer. The fixture itself
    // does not delete it.
    ColourfulStyle* colourful = new ColourfulStyle;
    std::unique_ptr<MonochromeStyle> style = std::make_unique<MonochromeStyle>(colourful);
    ColourfulStyle plain;
};

TEST_F(MonochromeStyleTest, DialogButtonsCarryNoIconWhereThePlatformStyleGivesThemOne) {
    // The bare style comes first as the control: it has to produce icons for their absence under
    // the wrapper to mean anything.
    for (QStyle* used : std::initializer_list<QStyle*>{&plain, style.get()}) {
        QDialogButtonBox buttons;
        buttons.setStyle(used);
        // QDialogButtonBox asks the style when its buttons are made.
        buttons.setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        const bool monochrome = used == style.get();
        for (const QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
            EXPECT_EQ(buttons.button(which)->icon().isNull(), monochrome)
                << (monochrome ? "the application's style" : "the platform's style") << ", button " << which;
    }
}

// Message boxes show the one monochrome set in the palette's text colour; a question none.
TEST_F(MonochromeStyleTest, MessageBoxesShowTheMonochromeSymbolsInTheTextColour) {
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    for (const QMessageBox::Icon kind : {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical}) {
        QMessageBox box;
        box.setStyle(style.get());
        box.setIcon(kind);
        EXPECT_TRUE(drawnOnlyIn(box.iconPixmap(), text)) << "kind " << kind;
    }
    QMessageBox question;
    question.setStyle(style.get());
    question.setIcon(QMessageBox::Question);
    EXPECT_TRUE(question.iconPixmap().isNull());

    // Every other standard icon stays the platform's.
    EXPECT_FALSE(style->standardIcon(QStyle::SP_DirIcon).isNull());
}

TEST_F(MonochromeStyleTest, InstallingWrapsTheApplicationsStyleOnce) {
    QStyle* before = QApplication::style();
    // The name is copied before installing because QApplication::setStyle may delete the style it
    // replaces; the old pointer is not followed afterwards.
    const QString name = before->name();
    MonochromeStyle::install();
    QStyle* installed = QApplication::style();
    ASSERT_NE(qobject_cast<MonochromeStyle*>(installed), nullptr);
    EXPECT_EQ(static_cast<MonochromeStyle*>(installed)->baseStyle()->name(), name);
    MonochromeStyle::install();
    // The same object must still be in place; wrapping again would put one MonochromeStyle inside
    // another.
    EXPECT_EQ(QApplication::style(), installed);
}

} // namespace
