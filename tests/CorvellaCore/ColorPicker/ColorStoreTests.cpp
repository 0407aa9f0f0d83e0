/*
 * Runs the history store and the palette store against an in-memory SQLite database and checks
 * both what they return and what ends up in the settings rows "picked_colors" and
 * "color_palettes". Both stores share one queue, and the fixture's row helpers use that queue
 * directly, so a test can plant text no store would write and see the exact text left behind. A
 * history change returns the new history, and later steps in a test often build on the row left by
 * earlier ones. Palettes are saved as a whole list, and reading comes in two kinds: load() answers
 * malformed text with an empty list, while read() reports it.
 */
#include "CorvellaCore/ColorPicker/ColorHistoryStore.h"
#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/DatabaseRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

PickedColor gray(int level) {
    return PickedColor(level, level, level);
}

// The first entry stands for the newest color. Keep from + count - 1 at 255 or below: higher
// levels are clamped, so the grays would no longer be distinct.
std::vector<PickedColor> grays(int from, int count) {
    std::vector<PickedColor> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back(gray(from + i));
    return colors;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own database and no
// rows from another.
class ColorStoreTest : public ::testing::Test {
protected:
    ColorStoreTest() : queue(AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue()) {}

    // No value means there is no row, which differs from a row holding empty text; the tests rely
    // on that difference.
    std::optional<std::string> row(const std::string& key) { return test::settingsRow(*queue, key); }
    void setRow(const std::string& key, const std::string& value) {
        test::setSettingsRow(*queue, key, value);
    }
    // Goes past the history store, so a list over the limit of twenty can be planted uncut.
    void storeHistory(const ColorHistory& history) { setRow("picked_colors", history.storedText()); }

    // Has to be declared before the stores: members are initialized in declaration order, and both
    // stores take this pointer in their initializers.
    std::shared_ptr<DatabaseQueue> queue;
    ColorHistoryStore history{queue};
    ColorPaletteStore palettes{queue};
};

const PickedColor brandBlue(0x33, 0x52, 0xD6);
const PickedColor white(255, 255, 255);

} // namespace

TEST_F(ColorStoreTest, AMissingHistoryRowLoadsEmpty) {
    EXPECT_TRUE(history.load().isEmpty());
    // Loading must not create the row as a side effect.
    EXPECT_FALSE(row("picked_colors"));
}

TEST_F(ColorStoreTest, AddPutsTheColorFirstOnceAndKeepsTwenty) {
    storeHistory({{}, grays(1, 20)});
    // Twenty-one colors for twenty places: brandBlue goes in front, gray(1) to gray(19) move down
    // one, and gray(20) falls off.
    const ColorHistory added = history.add(brandBlue);
    EXPECT_EQ(added.recent.size(), 20u);
    EXPECT_EQ(added.recent.front(), brandBlue);
    EXPECT_EQ(added.recent.back(), gray(19)); // the twentieth is gone
    EXPECT_EQ(history.load(), added);

    // Re-adding moves it to the front without a second copy.
    const ColorHistory again = history.add(gray(10));
    EXPECT_EQ(again.recent.front(), gray(10));
    EXPECT_EQ(std::count(again.recent.begin(), again.recent.end(), gray(10)), 1);
    // The moved color frees its old place, so nothing is dropped this time.
    EXPECT_EQ(again.recent.size(), 20u);
}

// A color sits in one list at a time, so adding a pinned one must not put it in the recent list
// too.
TEST_F(ColorStoreTest, AddingAPinnedColorChangesNothing) {
    storeHistory({{brandBlue}, {white}});
    EXPECT_EQ(history.add(brandBlue), (ColorHistory{{brandBlue}, {white}}));
}

TEST_F(ColorStoreTest, PinAndUnpin) {
    storeHistory({{gray(1)}, {white, brandBlue}});
    // Pinning takes the color out of the recent list and puts it first among the pinned. Each call
    // below starts from the row this one leaves.
    EXPECT_EQ(history.pin(brandBlue), (ColorHistory{{brandBlue, gray(1)}, {white}}));
    // Pinning a pinned color moves it to the front of the pinned list.
    EXPECT_EQ(history.pin(gray(1)), (ColorHistory{{gray(1), brandBlue}, {white}}));
    // A color in neither list is pinned all the same.
    EXPECT_EQ(history.pin(gray(7)).pinned.front(), gray(7));

    // Before this call the pinned list is gray(7), gray(1), brandBlue. The unpinned color goes to
    // the front of the recent list, ahead of white.
    EXPECT_EQ(history.unpin(brandBlue), (ColorHistory{{gray(7), gray(1)}, {brandBlue, white}}));
    // Unpinning a color that is not pinned changes nothing.
    EXPECT_EQ(history.unpin(white), (ColorHistory{{gray(7), gray(1)}, {brandBlue, white}}));
}

TEST_F(ColorStoreTest, UnpinWithTwentyRecentDropsTheLast) {
    storeHistory({{brandBlue}, grays(1, 20)});
    // The returning color makes twenty-one recent ones, so the oldest, gray(20), gives way.
    const ColorHistory unpinned = history.unpin(brandBlue);
    EXPECT_TRUE(unpinned.pinned.empty());
    EXPECT_EQ(unpinned.recent.size(), 20u);
    EXPECT_EQ(unpinned.recent.front(), brandBlue);
    EXPECT_EQ(unpinned.recent.back(), gray(19));
}

TEST_F(ColorStoreTest, RemoveAndClearRecent) {
    storeHistory({{brandBlue}, {white, gray(3)}});
    // The caller need not say which list holds the color: white leaves the recent list here and
    // brandBlue the pinned one below.
    EXPECT_EQ(history.remove(white), (ColorHistory{{brandBlue}, {gray(3)}}));
    EXPECT_EQ(history.remove(brandBlue), (ColorHistory{{}, {gray(3)}}));
    EXPECT_EQ(history.clearRecent(), ColorHistory{});
    // An empty history is stored as empty text; the row itself is not deleted.
    EXPECT_EQ(row("picked_colors"), "");

    storeHistory({{brandBlue}, {white}});
    EXPECT_EQ(history.clearRecent(), (ColorHistory{{brandBlue}, {}}));
}

TEST_F(ColorStoreTest, ALenientlyReadRowIsRewrittenInItsStoredForm) {
    setRow("picked_colors", "*#3352D6\n#FFFFFF\n\nnot a color\n#ffffff");
    EXPECT_EQ(history.load(), (ColorHistory{{brandBlue}, {white, white}}));
    // Removing a color that is in neither list still rewrites the row.
    history.remove(gray(9));
    // The blank and unreadable lines are gone and the digits are upper case, but the second white
    // stays, since rewriting does not remove duplicates.
    EXPECT_EQ(row("picked_colors"), "*#3352D6\n#FFFFFF\n#FFFFFF");
}

TEST_F(ColorStoreTest, AStoredListLongerThanTheLimitIsCutOnlyByAddAndUnpin) {
    storeHistory({{}, grays(1, 25)});
    EXPECT_EQ(history.load().recent.size(), 25u);
    // The counts follow from one another: 25 recent less the pinned one is 24, less gray(2) is 23,
    // and unpinning makes 24, which is then cut to 20.
    EXPECT_EQ(history.pin(gray(1)).recent.size(), 24u);
    EXPECT_EQ(history.remove(gray(2)).recent.size(), 23u);
    EXPECT_EQ(history.unpin(gray(1)).recent.size(), 20u);

    storeHistory({{}, grays(1, 25)});
    EXPECT_EQ(history.add(white).recent.size(), 20u);
}

TEST_F(ColorStoreTest, AFailedWriteThrowsAndLeavesTheRowAsItWas) {
    storeHistory({{}, {white}});
    // Both triggers are needed so that the write fails whether it updates a row or inserts one.
    // They come after storeHistory(), which would be refused as well.
    queue->write([](SQLite::Database& db) {
        db.exec(
            "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON app_settings BEGIN SELECT RAISE(ABORT, 'no'); END");
        db.exec(
            "CREATE TRIGGER refuseInsert BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'no'); END");
    });
    EXPECT_THROW(history.add(brandBlue), std::exception);
    EXPECT_EQ(row("picked_colors"), "#FFFFFF");
    // A database failure arrives as an exception, whereas a name that cannot be encoded is
    // reported in the returned value.
    EXPECT_THROW((void)palettes.save({}), std::exception);
}

TEST_F(ColorStoreTest, PalettesRoundTrip) {
    const std::vector<ColorPalette> saved = {
        ColorPalette(ColorPalette::makeId(), "Brand / Blue \"2\"", {brandBlue, white}),
        ColorPalette(ColorPalette::makeId(), "Xanh dương", {}),
    };
    // Stops the test on failure, because the row is dereferenced below without a check.
    ASSERT_TRUE(palettes.save(saved));
    EXPECT_EQ(palettes.load(), saved);

    const std::string text = *row("color_palettes");
    EXPECT_NE(text.find(R"("Brand \/ Blue \"2\"")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(["#3352D6","#FFFFFF"])"), std::string::npos) << text;
    EXPECT_NE(text.find("\"id\":\"" + saved[0].id + "\""), std::string::npos) << text;
    // The stored JSON is compact and on one line, unlike the indented text of the JSON export.
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

// A name that is not UTF-8 has no stored text: the save answers why and the stored list stays.
TEST_F(ColorStoreTest, AListWithANameThatIsNotTextIsNotSaved) {
    const std::vector<ColorPalette> stored = {ColorPalette(ColorPalette::makeId(), "Brand", {brandBlue})};
    ASSERT_TRUE(palettes.save(stored));
    const std::string text = *row("color_palettes");

    // The byte FF never occurs in UTF-8. One such name refuses the whole save, so the row keeps
    // its earlier text.
    const auto refused = palettes.save({ColorPalette(ColorPalette::makeId(), "Brand \xFF", {white})});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), PaletteEncodingFailure::nameNotText);
    EXPECT_EQ(refused.text(), "The palettes could not be saved because a name is not valid text.");
    EXPECT_EQ(row("color_palettes"), text);
    EXPECT_EQ(palettes.load(), stored);
}

TEST_F(ColorStoreTest, MissingOrMalformedPaletteRowsLoadAsNoPalettes) {
    EXPECT_TRUE(palettes.load().empty());
    EXPECT_FALSE(row("color_palettes"));

    const std::string id = "6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b";
    // A single bad record voids the list: the last text starts with a good one and still loads as
    // no palettes.
    const std::vector<std::string> texts = {
        "[]",
        "",
        "not json",
        "{}",
        R"([{"id":")" + id + R"(","name":"A"}])", // no colors
        R"([{"id":12,"name":"A","colors":[]}])",  // id is a number
        R"([{"id":"not-a-uuid","name":"A","colors":[]}])",
        R"([{"id":")" + id + R"(","name":7,"colors":[]}])",     // name of the wrong type
        R"([{"id":")" + id + R"(","name":"A","colors":[1]}])",  // color of the wrong type
        R"([{"id":")" + id + R"(","name":"A","colors":[]},3])", // one good record, one bad
    };
    for (const std::string& text : texts) {
        setRow("color_palettes", text);
        EXPECT_TRUE(palettes.load().empty()) << text;
        // The row stays as it was until the next save.
        EXPECT_EQ(row("color_palettes"), text);
    }
}

TEST_F(ColorStoreTest, ReadingTellsARowThatCannotBeDecodedFromNoPalettes) {
    // A missing row and "[]" both mean no palettes and give an empty list; nullopt is kept for
    // text that cannot be decoded.
    EXPECT_EQ(palettes.read(), std::vector<ColorPalette>{}); // no row
    setRow("color_palettes", "[]");
    EXPECT_EQ(palettes.read(), std::vector<ColorPalette>{});
    const std::string id = "6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b";
    for (const std::string& text : {std::string(""), std::string("not json"), std::string("{}"),
                                    R"([{"id":")" + id + R"(","name":"A","colors":"#FFFFFF"}])",
                                    R"([{"id":")" + id + R"(","name":"A","colors":[]},3])"}) {
        setRow("color_palettes", text);
        EXPECT_EQ(palettes.read(), std::nullopt) << text;
        EXPECT_EQ(ColorPaletteStore::decode(text), std::nullopt) << text;
    }
    // A color that is text but not readable, such as "#fff", is merely skipped. A color of another
    // JSON type makes the whole list undecodable.
    EXPECT_EQ(
        ColorPaletteStore::decode(R"([{"id":")" + id + R"(","name":"A","colors":["#fff","#FFFFFF"]}])"),
        (std::vector<ColorPalette>{ColorPalette("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B", "A", {white})}));
}

TEST_F(ColorStoreTest, PaletteRecordsAreReadLeniently) {
    // Keys in any order, unknown keys ignored, a lower-case id, unreadable and repeated colors.
    setRow(
        "color_palettes",
        R"([{"colors":["#3352d6","3352D6","#FFF","#FFFFFF"],"extra":true,"name":"A\/B","id":"6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b"}])");
    // Four color texts leave two colors: "3352D6" repeats "#3352d6", and "#FFF" is not readable.
    const std::vector<ColorPalette> loaded = palettes.load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], ColorPalette("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B", "A/B", {brandBlue, white}));
}
