/*
 * Pins the exact wording of the dock click log lines, since every assertion compares finished
 * text. Readings go in as a DockClick, and the clicked app, a flag and the chosen action are
 * passed beside it.
 */
#include "CorvellaCore/Dock/DockClickLog.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvella {
namespace {

TEST(DockClickLogTests, ClickLineRoundsAndNamesTheAction) {
    // Both values round to fewer digits: 1.26 becomes 1.3, while 0.125 lies exactly halfway and
    // goes to the even digit, 0.12.
    const DockClick click{true, 2, false, 1.26, 0.125, false};
    EXPECT_EQ(DockClickLog::clickLine("com.example.notes", click, false, DockClickAction::minimizeWindows),
              "click com.example.notes: front=true visible=2 minimizedByUs=false travel=1.3 held=0.12 "
              "stageManager=false \u2192 minimizeWindows");
    // Fixed notation writes 1e300 with about 300 digits, so only the start and end of this line
    // are compared.
    const DockClick odd{false, 0, true, std::numeric_limits<double>::quiet_NaN(), 1e300, false};
    const std::string line = DockClickLog::clickLine(std::nullopt, odd, true, DockClickAction::none);
    EXPECT_TRUE(line.starts_with("click ?: front=false visible=0 minimizedByUs=true travel=nan held=1000"))
        << line;
    EXPECT_TRUE(line.ends_with(".00 stageManager=true \u2192 none")) << line;
}

TEST(DockClickLogTests, NumbersIgnoreTheLocale) {
    // Must stay alive through the assertion below, which has to run while the comma locale is in
    // force.
    const test::ScopedCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    const DockClick click{true, 1, false, 3.0, 0.4, false};
    EXPECT_NE(DockClickLog::clickLine("a", click, false, DockClickAction::hide).find("travel=3.0 held=0.40"),
              std::string::npos);
}

TEST(DockClickLogTests, NextAppLine) {
    EXPECT_EQ(DockClickLog::nextAppLine("com.example.mail", true),
              "next app com.example.mail frontmost=true");
    EXPECT_EQ(DockClickLog::nextAppLine(std::nullopt, false), "next app none frontmost=false");
}

} // namespace
} // namespace corvella
