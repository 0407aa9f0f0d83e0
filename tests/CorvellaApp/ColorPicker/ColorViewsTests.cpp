/*
 * Drives the palette and contrast widgets with simulated clicks and keys, then checks the result
 * in the widgets, in the controller's palettes and in a second store reading the same in-memory
 * database. Each fixture test builds its section on the fixture's controller, finds widgets by
 * object name and reads copied text from a vector in place of a clipboard. Changes reach the
 * widgets within the same call, so results are checked without running an event loop; only
 * deferred deletions have to be delivered by hand. Where a change removes a row or a swatch, the
 * tests look the row up again instead of keeping the old pointer.
 */
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/ColorSwatch.h"
#include "CorvellaApp/ColorPicker/ContrastSection.h"
#include "CorvellaApp/ColorPicker/PalettesSection.h"
#include "CorvellaCore/ColorPicker/ColorHistoryStore.h"
#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// The bytes are 51, 82 and 214, so this one color reads #3352D6 and rgb(51, 82, 214), and divided
// by 255 it gives the 0.200, 0.322 and 0.839 expected further down.
const PickedColor brandBlue(0x33, 0x52, 0xD6);
const PickedColor white(255, 255, 255);

// Separators are written out as "---", so comparing the list also checks where a menu is divided.
QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

class ColorViewsTest : public ::testing::Test {
protected:
    // Member initializers have run by now, so `queue` is ready. The copy callback captures `this`,
    // which ties the controller to the fixture's lifetime.
    ColorViewsTest() {
        host::SimulatedHost& sim = test::simulatedHost();
        ColorPickerController::Dependencies dependencies{
            .sampler = sim.screenColorSampler, .mainQueue = sim.mainQueue, .log = sim.log};
        // Sharing the queue lets a test open its own store on it and see what the controller
        // wrote.
        dependencies.dbQueue = queue;
        dependencies.copyText = [this](const std::string& text) { copies.push_back(text); };
        controller = std::make_unique<ColorPickerController>(std::move(dependencies));
    }
    // deleteLater() needs an event loop, and none runs here. The body of a destructor runs before
    // the members go, so pending widgets are deleted while the controller still exists.
    ~ColorViewsTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The order counts: `copies` is declared before `controller` and so is destroyed after it,
    // which keeps the callback's target alive as long as the callback.
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    std::vector<std::string> copies;
    std::unique_ptr<ColorPickerController> controller;
};

// Searches the whole subtree, so rows are found however deep the section nests them.
QList<QWidget*> paletteRows(const QWidget& section) {
    QList<QWidget*> rows;
    for (QWidget* row : section.findChildren<QWidget*>(QStringLiteral("paletteRow")))
        rows << row;
    return rows;
}

// A missing widget is reported by name but null is still returned, since a fatal assertion can't
// be used in a function that returns a value. Object names repeat between rows and fields, so pass
// the nearest parent to get the intended one.
template <class T> T* child(const QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Types `text` into a line edit and presses Return.
void enter(QLineEdit* field, const QString& text) {
    // Keys are typed into whatever text is there, so leftovers of a rejected entry must go first.
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Three outcomes are possible: a color, a warning, or neither. Only a truly empty entry gives
// neither; blanks alone count as an attempt and warn. Trimming covers the no-break space as well
// as spaces and tabs, and the three-digit short form is refused.
TEST(HexEntryTest, TrimsSpacesAndTabsThenAddsOrWarns) {
    struct Case {
        QString text;
        std::optional<PickedColor> color;
        bool warn;
    };
    const std::vector<Case> cases = {
        {"#3352D6", brandBlue, false},     {"3352d6", brandBlue, false},
        {" #3352D6 ", brandBlue, false},   {"\t#3352D6\u00A0", brandBlue, false},
        {"#3352D6\n", std::nullopt, true}, // line breaks are not trimmed
        {"#FFF", std::nullopt, true},      {"xyz", std::nullopt, true},
        {"   ", std::nullopt, true},       {"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const HexEntryOutcome outcome = evaluateHexEntry(c.text);
        EXPECT_EQ(outcome.color, c.color) << c.text.toStdString();
        EXPECT_EQ(outcome.warn, c.warn) << c.text.toStdString();
    }
}

TEST_F(ColorViewsTest, PalettesSectionWithoutPalettesShowsTheNote) {
    PalettesSection section(*controller);
    // isVisible() is true only when every ancestor is shown too, so without this the visibility
    // checks would fail whatever the section did.
    section.show();
    EXPECT_TRUE(child<QLabel>(&section, "palettesNote")->isVisible());
    EXPECT_TRUE(paletteRows(section).isEmpty());

    QTest::mouseClick(child<QPushButton>(&section, "newPaletteButton"), Qt::LeftButton);
    // Fatal on purpose: front() on an empty list is undefined.
    ASSERT_EQ(paletteRows(section).size(), 1);
    QWidget* row = paletteRows(section).front();
    EXPECT_FALSE(child<QLabel>(&section, "palettesNote")->isVisible());
    EXPECT_EQ(child<QLineEdit>(row, "paletteNameField")->text(), "Palette 1");
    // A palette without colors has nothing to lay out or export, so its grid is hidden and its
    // export button disabled until the first color arrives.
    EXPECT_FALSE(child<QWidget>(row, "swatchGrid")->isVisible());
    EXPECT_FALSE(child<QToolButton>(row, "copyAsButton")->isEnabled());
    // Loads from the database rather than from the controller, which shows that the new palette
    // was stored at once.
    EXPECT_EQ(ColorPaletteStore{queue}.load().size(), 1u);
}

TEST_F(ColorViewsTest, HexEntryAddsColorsAndWarnsOnBadText) {
    controller->addPalette();
    PalettesSection section(*controller);
    section.show();
    QWidget* row = paletteRows(section).front();
    QLineEdit* hex = child<QLineEdit>(row, "hexField");
    QWidget* warning = child<QWidget>(row, "hexWarning");

    // Lower case, no # sign and blanks on both sides are all accepted; the field is emptied to
    // show that the entry was taken.
    enter(hex, " 3352d6 ");
    EXPECT_EQ(controller->palettes()[0].colors, std::vector<PickedColor>{brandBlue});
    EXPECT_TRUE(hex->text().isEmpty());
    EXPECT_TRUE(child<QWidget>(row, "swatchGrid")->isVisible());
    EXPECT_TRUE(child<QToolButton>(row, "copyAsButton")->isEnabled());

    enter(hex, "#3352D6"); // already there: unchanged, field emptied
    EXPECT_EQ(controller->palettes()[0].colors.size(), 1u);
    EXPECT_TRUE(hex->text().isEmpty());

    enter(hex, "#FFF");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(hex->text(), "#FFF"); // kept for correction
    // The text is now "#FFFF", still no color, so it is the edit itself that takes the warning
    // away, not a valid value.
    QTest::keyClicks(hex, "F");
    EXPECT_FALSE(warning->isVisible());

    // Return in an empty field is no mistake: no warning, and the palette keeps its one color.
    hex->clear();
    QTest::keyClick(hex, Qt::Key_Return);
    EXPECT_FALSE(warning->isVisible());
    EXPECT_EQ(controller->palettes()[0].colors.size(), 1u);
}

TEST_F(ColorViewsTest, RenamingOnEveryKeystrokeKeepsTheFieldInPlace) {
    controller->addPalette();
    PalettesSection section(*controller);
    section.show();
    QLineEdit* name = child<QLineEdit>(paletteRows(section).front(), "paletteNameField");
    // With everything selected, the first key replaces "Palette 1" instead of adding to it.
    name->selectAll();
    // Five keys mean five renames, from "B" to "Brand". A row rebuilt on the first of them would
    // leave `name` dangling and lose the rest.
    QTest::keyClicks(name, "Brand");
    // The same field survives each rename, so typing goes on.
    EXPECT_EQ(child<QLineEdit>(paletteRows(section).front(), "paletteNameField"), name);
    EXPECT_EQ(controller->palettes()[0].name, "Brand");
    EXPECT_EQ(ColorPaletteStore{queue}.load()[0].name, "Brand");

    name->selectAll();
    // An empty name is kept as it is, with no default put back; the placeholder stands in for it
    // on screen.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(controller->palettes()[0].name, "");
    EXPECT_EQ(name->placeholderText(), "Name");
}

TEST_F(ColorViewsTest, DeletingAPaletteRemovesItsRowAtOnce) {
    controller->addPalette();
    controller->addPalette(brandBlue);
    PalettesSection section(*controller);
    section.show();
    ASSERT_EQ(paletteRows(section).size(), 2);
    // The button sits inside the row it removes, so the row has to leave the section while its own
    // click is still being handled.
    QTest::mouseClick(child<QToolButton>(paletteRows(section).front(), "deletePaletteButton"),
                      Qt::LeftButton);
    ASSERT_EQ(paletteRows(section).size(), 1);
    EXPECT_EQ(controller->palettes().size(), 1u);
    // The palette that stays keeps its name; nothing is renumbered.
    EXPECT_EQ(controller->palettes()[0].name, "Palette 2");
}

TEST_F(ColorViewsTest, CopyAsOffersTheFourExports) {
    controller->addPalette(brandBlue);
    // The name becomes part of the CSS variable: "Brand Blue" turns into brand-blue, and the
    // color's position, counted from 1, is added, giving --brand-blue-1.
    controller->rename(controller->palettes()[0].id, "Brand Blue");
    PalettesSection section(*controller);
    QMenu* menu = child<QToolButton>(paletteRows(section).front(), "copyAsButton")->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(actionTexts(*menu),
              (QStringList{"CSS Variables", "JSON", "SwiftUI Color Extension", "Tailwind 4 (@theme)"}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(copies, std::vector<std::string>{":root {\n  --brand-blue-1: #3352D6;\n}"});
}

TEST_F(ColorViewsTest, SwatchesCopyAndOfferEveryFormat) {
    controller->addPalette(brandBlue);
    PalettesSection section(*controller);
    section.show();
    auto* swatch = child<ColorSwatch>(paletteRows(section).front(), "colorSwatch");
    EXPECT_EQ(swatch->toolTip(), "#3352D6");
    EXPECT_EQ(swatch->size(), QSize(26, 26));

    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(copies, std::vector<std::string>{"#3352D6"});

    // The menu belongs to the swatch, which "Remove from Palette" replaces.
    QPointer<QMenu> menu(swatch->makeContextMenu());
    // The hsl values follow from the bytes: the largest share is 0.839 and the smallest 0.200, so
    // lightness is 52%, saturation 0.639 / 0.961 = 67%, and the hue 228.6 rounds to 229.
    EXPECT_EQ(actionTexts(*menu), (QStringList{"#3352D6", "rgb(51, 82, 214)", "hsl(229, 67%, 52%)",
                                               "Color(red: 0.200, green: 0.322, blue: 0.839)",
                                               "NSColor(srgbRed: 0.200, green: 0.322, blue: 0.839, alpha: 1)",
                                               "---", "Remove from Palette"}));
    menu->actions()[2]->trigger();
    EXPECT_EQ(copies.back(), "hsl(229, 67%, 52%)");
    menu->actions().back()->trigger();
    EXPECT_TRUE(controller->palettes()[0].colors.empty());
    EXPECT_TRUE(paletteRows(section).front()->findChildren<ColorSwatch*>().isEmpty());
    // The old swatch has already left the row but is deleted only when this event is delivered;
    // its menu goes with it, which the QPointer shows by turning null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

TEST_F(ColorViewsTest, SwatchesWrapIntoAsManyColumnsAsFit) {
    std::vector<PickedColor> colors;
    // The colors must differ, because adding a color that the palette already holds changes
    // nothing and would leave fewer than ten swatches.
    for (int i = 0; i < 10; ++i)
        colors.push_back(PickedColor(i, 0, 0));
    controller->addPalette();
    for (const PickedColor& color : colors)
        controller->add(color, controller->palettes()[0].id);
    PalettesSection section(*controller);
    QWidget* grid = child<QWidget>(paletteRows(section).front(), "swatchGrid");
    // Four 26-point columns with 8 points between them take 128 points.
    EXPECT_EQ(grid->layout()->heightForWidth(128), 26 * 3 + 8 * 2);
    // One point less leaves room for three columns only, so the rows are 3, 3, 3 and 1. At 1000
    // points all ten fit, since they need 332.
    EXPECT_EQ(grid->layout()->heightForWidth(127), 26 * 4 + 8 * 3);
    EXPECT_EQ(grid->layout()->heightForWidth(1000), 26);
}

TEST_F(ColorViewsTest, ContrastStartsBlackOnWhiteAndSwaps) {
    ContrastSection section(*controller);
    section.show();
    // The highest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The lighter color is always the
    // one on top of the fraction, so swapping leaves it unchanged.
    EXPECT_EQ(child<QLabel>(&section, "contrastRatio")->text(), "21.00:1");
    for (const char* verdict : {"normalAA", "normalAAA", "largeAA", "largeAAA"})
        EXPECT_EQ(child<QLabel>(&section, verdict)->text(), "Pass") << verdict;

    QTest::mouseClick(child<QPushButton>(&section, "swapColorsButton"), Qt::LeftButton);
    EXPECT_EQ(section.textHex(), "#FFFFFF");
    EXPECT_EQ(section.backgroundHex(), "#000000");
    EXPECT_EQ(child<QLabel>(&section, "contrastRatio")->text(), "21.00:1");
}

TEST_F(ColorViewsTest, ContrastVerdictsAtTheBoundaries) {
    ContrastSection section(*controller);
    section.show();
    // Both color fields contain a "hexField", so the search starts from the text color's own
    // field. The background stays white throughout.
    QLineEdit* text = child<QLineEdit>(child<QWidget>(&section, "textColorField"), "hexField");
    struct Case {
        QString text;
        QString ratio;
        QStringList verdicts; // normal AA, normal AAA, large AA, large AAA
    };
    // Normal text needs 4.5 for AA and 7 for AAA, large text 3 and 4.5. #777777 comes to about
    // 4.478, which is cut to 4.47 rather than rounded up; #767676 comes to about 4.542 and passes
    // both 4.5 limits.
    const std::vector<Case> cases = {
        {"#777777", "4.47:1", {"Fail", "Fail", "Pass", "Fail"}},
        {"#767676", "4.54:1", {"Pass", "Fail", "Pass", "Pass"}},
        {"#FFFFFF", "1.00:1", {"Fail", "Fail", "Fail", "Fail"}},
    };
    for (const Case& c : cases) {
        // Set without pressing Return: the section follows each change of the text.
        text->setText(c.text);
        EXPECT_TRUE(child<QWidget>(&section, "contrastPreview")->isVisible());
        EXPECT_EQ(child<QLabel>(&section, "contrastRatio")->text(), c.ratio) << c.text.toStdString();
        QStringList verdicts;
        for (const char* verdict : {"normalAA", "normalAAA", "largeAA", "largeAAA"})
            verdicts << child<QLabel>(&section, verdict)->text();
        EXPECT_EQ(verdicts, c.verdicts) << c.text.toStdString();
    }
    // Stricter than the palette's entry field: even one trailing space makes the color unusable
    // here, and preview and verdicts are hidden instead of showing the last good result.
    for (const QString bad : {"#FFF", "#77777", "#777777 "}) {
        text->setText(bad);
        EXPECT_FALSE(child<QWidget>(&section, "contrastPreview")->isVisible()) << bad.toStdString();
        EXPECT_FALSE(child<QWidget>(&section, "verdictGrid")->isVisible()) << bad.toStdString();
    }
}

TEST_F(ColorViewsTest, ContrastSwatchMenuFollowsTheHistoryAndPalettes) {
    ContrastSection section(*controller);
    QWidget* background = child<QWidget>(&section, "backgroundColorField");
    QToolButton* menuButton = child<QToolButton>(background, "swatchMenuButton");
    EXPECT_FALSE(menuButton->isEnabled());
    EXPECT_EQ(menuButton->toolTip(), "Choose a pinned, recent or palette color");

    controller->addPalette(); // no colors: still nothing to choose
    EXPECT_FALSE(menuButton->isEnabled());

    // These writes bypass the controller, so start() comes after them to let it pick up the
    // history.
    ColorHistoryStore{queue}.pin(white);
    ColorHistoryStore{queue}.add(PickedColor(1, 2, 3));
    controller->start();
    controller->addPalette(brandBlue);
    // Index 1, because the empty palette added above still holds index 0.
    controller->rename(controller->palettes()[1].id, "Brand");
    EXPECT_TRUE(menuButton->isEnabled());
    QMenu* menu = menuButton->menu();
    // Pinned colors come first, then recent ones, then a submenu for each palette with colors. The
    // empty palette is left out.
    EXPECT_EQ(actionTexts(*menu), (QStringList{"#FFFFFF", "#010203", "Brand"}));
    QMenu* submenu = menu->actions()[2]->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(actionTexts(*submenu), QStringList{"#3352D6"});

    submenu->actions()[0]->trigger();
    // The menu belongs to the background field, so the text color must stay black.
    EXPECT_EQ(section.backgroundHex(), "#3352D6");
    EXPECT_EQ(section.textHex(), "#000000");
}
