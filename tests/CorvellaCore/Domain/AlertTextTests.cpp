/*
 * Checks alert wording apart from alert data: the factories build an AlertMessage holding only a
 * kind and its values, and EnglishAlertText turns that into a title and body. The wording tests
 * compare both parts in full or the body byte for byte. The last test covers equality of the
 * messages themselves, without any text.
 */
#include "CorvellaCore/Domain/AlertMessage.h"
#include "CorvellaCore/Domain/EnglishAlertText.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

struct EnglishCase {
    const char* label;
    AlertMessage message;
    AlertText expected;
};

// Only a count of 1 gives "location"; 0 and 2 both give "locations". The "Not fully cleared"
// sentence depends on the list having entries, not on their text, so one empty name still yields
// "Not fully cleared: ." while an empty list adds nothing, not even a space.
TEST(EnglishAlertTextTest, WordingOfEveryMessage) {
    const EnglishCase cases[] = {
        {"cleanup, two skipped",
         AlertMessage::cleanupFinished("1.2 GB", 3, {"Xcode DerivedData", "npm cache"}),
         {"Scheduled cleanup finished",
          "Moved 1.2 GB to the Trash from 3 locations. Not fully cleared: Xcode DerivedData, npm cache."}},
        {"cleanup, none skipped: no trailing space",
         AlertMessage::cleanupFinished("0 KB", 2, {}),
         {"Scheduled cleanup finished", "Moved 0 KB to the Trash from 2 locations."}},
        {"cleanup, one skipped",
         AlertMessage::cleanupFinished("5 MB", 1, {"Logs"}),
         {"Scheduled cleanup finished",
          "Moved 5 MB to the Trash from 1 location. Not fully cleared: Logs."}},
        {"cleanup, zero locations",
         AlertMessage::cleanupFinished("1 KB", 0, {}),
         {"Scheduled cleanup finished", "Moved 1 KB to the Trash from 0 locations."}},
        {"cleanup, one empty name kept as is",
         AlertMessage::cleanupFinished("1 KB", 1, {""}),
         {"Scheduled cleanup finished", "Moved 1 KB to the Trash from 1 location. Not fully cleared: ."}},
        {"hot",
         AlertMessage::systemHot(91, 90),
         {"Your computer is running hot", "91\u00B0C (threshold 90\u00B0C)"}},
        {"hot, negative and zero",
         AlertMessage::systemHot(-3, 0),
         {"Your computer is running hot", "-3\u00B0C (threshold 0\u00B0C)"}},
        {"hot, large values not grouped",
         AlertMessage::systemHot(1234567, 1000),
         {"Your computer is running hot", "1234567\u00B0C (threshold 1000\u00B0C)"}},
        {"battery", AlertMessage::batteryLow(9), {"Battery low", "9% left \u2014 plug in the charger"}},
    };
    const EnglishAlertText english;
    for (const auto& c : cases) {
        // Names the failing row, as all rows share one assertion.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(english.text(c.message), c.expected);
    }
}

TEST(EnglishAlertTextTest, DegreeSignAndDashAreTheExactCharacters) {
    const EnglishAlertText english;
    EXPECT_EQ(english.text(AlertMessage::systemHot(1, 2)).body, "1\xC2\xB0"
                                                                "C (threshold 2\xC2\xB0"
                                                                "C)");
    EXPECT_EQ(english.text(AlertMessage::batteryLow(5)).body, "5% left \xE2\x80\x94 plug in the charger");
}

TEST(AlertMessageTest, EqualityIsByKindAndValues) {
    EXPECT_EQ(AlertMessage::systemHot(80, 80), AlertMessage::systemHot(80, 80));
    EXPECT_NE(AlertMessage::systemHot(80, 80), AlertMessage::systemHot(80, 81));
    // Same numbers, different kinds.
    EXPECT_NE(AlertMessage::batteryLow(80), AlertMessage::systemHot(80, 0));
    // The order of skipped names counts, since it is also the order in which they are written out.
    EXPECT_NE(AlertMessage::cleanupFinished("1 KB", 1, {"a", "b"}),
              AlertMessage::cleanupFinished("1 KB", 1, {"b", "a"}));
    EXPECT_EQ(AlertMessage::cleanupFinished("1 KB", 1, {"a", "b"}),
              AlertMessage::cleanupFinished("1 KB", 1, {"a", "b"}));
}

} // namespace
} // namespace corvella
