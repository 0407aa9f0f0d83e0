/*
 * Checks the in-memory half of the color picker: a palette's list of distinct colors, its four
 * text exports, the JSON string literal, palette ids, and the line-based text form of the color
 * history. No database is involved, so each test builds a value, calls it and compares the result.
 * The export tests mostly compare whole texts put together by lines(), so a changed indent, comma
 * or final line break makes them fail. The name tests look only for the line that carries the
 * derived name.
 */
#include "CorvellaCore/ColorPicker/ColorHistory.h"
#include "CorvellaCore/ColorPicker/ColorPalette.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace corvella;

namespace {

const PickedColor brandBlue(0x33, 0x52, 0xD6);
const PickedColor white(255, 255, 255);
// Kept in upper case with hyphens, because the id test expects canonicalId to turn the lower-case
// spelling into exactly this text.
const std::string someId = "6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B";

ColorPalette brandPalette() {
    return ColorPalette(someId, "Brand Blue", {brandBlue, white});
}

// Puts line breaks between the parts and none after the last, so an expected export also demands
// that the text has no final newline. An empty part gives a blank line.
std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        // Compares addresses, not text, so an empty or repeated part is still joined properly. The
        // loop variable has to stay a reference: the address of a copy would never equal begin(),
        // and the text would start with a newline.
        if (&part != parts.begin())
            text += '\n';
        text += part;
    }
    return text;
}

} // namespace

// The constructor and add() both drop a color already held, and the first occurrence keeps its
// place.
TEST(ColorPaletteTest, KeepsEachColorOnceInOrder) {
    ColorPalette palette(someId, "P", {brandBlue, white, brandBlue});
    EXPECT_EQ(palette.colors, (std::vector<PickedColor>{brandBlue, white}));
    palette.add(brandBlue);
    EXPECT_EQ(palette.colors.size(), 2u);
    palette.add(PickedColor(1, 2, 3));
    EXPECT_EQ(palette.colors.back(), PickedColor(1, 2, 3));
    palette.remove(brandBlue);
    EXPECT_EQ(palette.colors, (std::vector<PickedColor>{white, PickedColor(1, 2, 3)}));
    palette.remove(brandBlue); // absent: nothing changes
    EXPECT_EQ(palette.colors.size(), 2u);
}

TEST(ColorPaletteTest, ExportsOfATwoColorPalette) {
    const ColorPalette palette = brandPalette();
    EXPECT_EQ(palette.exportText(PaletteExportFormat::css),
              lines({":root {", "  --brand-blue-1: #3352D6;", "  --brand-blue-2: #FFFFFF;", "}"}));
    EXPECT_EQ(
        palette.exportText(PaletteExportFormat::tailwind),
        lines({"@theme {", "  --color-brand-blue-1: #3352D6;", "  --color-brand-blue-2: #FFFFFF;", "}"}));
    // Components are value / 255 with three decimals: 0x52 is 82, and 82 / 255 = 0.3216 gives
    // 0.322.
    EXPECT_EQ(palette.exportText(PaletteExportFormat::swiftUI),
              lines({"import SwiftUI", "", "extension Color {",
                     "    static let brandBlue1 = Color(red: 0.200, green: 0.322, blue: 0.839)",
                     "    static let brandBlue2 = Color(red: 1.000, green: 1.000, blue: 1.000)", "}"}));
    EXPECT_EQ(palette.exportText(PaletteExportFormat::json),
              lines({"{", "  \"name\": \"Brand Blue\",", "  \"colors\": [", "    \"#3352D6\",",
                     "    \"#FFFFFF\"", "  ]", "}"}));
}

TEST(ColorPaletteTest, ExportsOfAnEmptyPalette) {
    const ColorPalette palette(someId, "Empty", {});
    EXPECT_EQ(palette.exportText(PaletteExportFormat::css), lines({":root {", "}"}));
    EXPECT_EQ(palette.exportText(PaletteExportFormat::tailwind), lines({"@theme {", "}"}));
    EXPECT_EQ(palette.exportText(PaletteExportFormat::swiftUI),
              lines({"import SwiftUI", "", "extension Color {", "}"}));
    // The JSON form leaves a blank line where the colors would be; the other three formats close
    // right after their opening lines.
    EXPECT_EQ(palette.exportText(PaletteExportFormat::json),
              lines({"{", "  \"name\": \"Empty\",", "  \"colors\": [", "", "  ]", "}"}));
}

TEST(ColorPaletteTest, SlugsAndIdentifiersOfNames) {
    struct Case {
        std::string name;
        std::string cssLine;   // first css line
        std::string swiftLine; // start of the first swiftUI line
    };
    // Accents are dropped, and other characters split words. A Swift name cannot start with a
    // digit, so "2024 Brand" gains a "palette" prefix in both forms. A name ending in a digit gets
    // an underscore before the color number: "Palette 1" gives palette1_1, which cannot be
    // mistaken for color 11 of "palette". Names with nothing usable fall back to "palette".
    const std::vector<Case> cases = {
        {"Palette 1", "  --palette-1-1: #3352D6;", "    static let palette1_1 = "},
        {"2024 Brand", "  --palette-2024-brand-1: #3352D6;", "    static let palette2024Brand1 = "},
        {"Xanh dương", "  --xanh-duong-1: #3352D6;", "    static let xanhDuong1 = "},
        {"Đỏ đậm", "  --do-dam-1: #3352D6;", "    static let doDam1 = "},
        {"my-brand_2", "  --my-brand-2-1: #3352D6;", "    static let myBrand2_1 = "},
        {"Café crème", "  --cafe-creme-1: #3352D6;", "    static let cafeCreme1 = "},
        {"iOS DarkMode", "  --ios-darkmode-1: #3352D6;", "    static let iosDarkMode1 = "},
        {"#!? *", "  --palette-1: #3352D6;", "    static let palette1 = "},
        {"", "  --palette-1: #3352D6;", "    static let palette1 = "},
        {"日本語", "  --palette-1: #3352D6;", "    static let palette1 = "},
    };
    for (const Case& c : cases) {
        const ColorPalette palette(someId, c.name, {brandBlue});
        const std::string css = palette.exportText(PaletteExportFormat::css);
        const std::string swift = palette.exportText(PaletteExportFormat::swiftUI);
        // The surrounding newlines force a match on a whole line. The Swift search is open at the
        // end because the color value follows.
        EXPECT_NE(css.find("\n" + c.cssLine + "\n"), std::string::npos) << c.name << ":\n" << css;
        EXPECT_NE(swift.find("\n" + c.swiftLine), std::string::npos) << c.name << ":\n" << swift;
    }
}

TEST(ColorPaletteTest, JsonExportEscapesTheName) {
    const ColorPalette palette(someId, "A \"b\" / c\\d\te", {});
    const std::string json = palette.exportText(PaletteExportFormat::json);
    EXPECT_EQ(json.substr(0, json.find("\n  \"colors\"")),
              lines({"{", R"(  "name": "A \"b\" \/ c\\d\te",)"}));
    EXPECT_EQ(jsonStringLiteral("Xanh dương"), "\"Xanh dương\"");
    EXPECT_EQ(jsonStringLiteral(std::string("a\x01", 2)), "\"a\\u0001\"");
    // Not UTF-8: the empty literal.
    EXPECT_EQ(jsonStringLiteral("bad \xC3("), "\"\"");
}

TEST(ColorPaletteTest, Identifiers) {
    const std::string made = ColorPalette::makeId();
    EXPECT_EQ(ColorPalette::canonicalId(made), made);
    // Index 14 is the first digit of the third group, which holds the version in a UUID; 4 marks a
    // random one.
    EXPECT_EQ(made[14], '4');
    EXPECT_NE(ColorPalette::makeId(), made);
    EXPECT_EQ(ColorPalette::canonicalId("6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b"), someId);
    for (const std::string bad :
         {"", "6F1C2A9E3B4D4E5F8A7B0C1D2E3F4A5B", "6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5",
          "{6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5}", "6F1C2A9E-3B4D-4E5F-8A7B_0C1D2E3F4A5B",
          "GF1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"})
        EXPECT_FALSE(ColorPalette::canonicalId(bad)) << bad;
}

TEST(ColorHistoryTest, StoredFormRoundTripsAndReadsLeniently) {
    const ColorHistory history{{brandBlue}, {white, PickedColor(1, 2, 3)}};
    EXPECT_EQ(history.storedText(), "*#3352D6\n#FFFFFF\n#010203");
    EXPECT_EQ(ColorHistory::fromStoredText(history.storedText()), history);
    EXPECT_EQ(ColorHistory().storedText(), "");
    EXPECT_TRUE(ColorHistory::fromStoredText("").isEmpty());

    // Empty and unreadable lines are skipped, duplicates stay, lower-case digits are read.
    const ColorHistory read =
        ColorHistory::fromStoredText("*#3352D6\n#FFFFFF\n\nnot a color\n#ffffff\n*\n**#000000");
    // One star marks a pinned color. "*" alone leaves no color, and "**#000000" leaves "*#000000",
    // which is not hex, so both lines are dropped.
    EXPECT_EQ(read.pinned, (std::vector<PickedColor>{brandBlue}));
    EXPECT_EQ(read.recent, (std::vector<PickedColor>{white, white}));
    EXPECT_EQ(read.all(), (std::vector<PickedColor>{brandBlue, white, white}));
}
