/*
 * Checks the parsers for the texts Linux keeps about each process, and the conversion of processor
 * ticks to nanoseconds. Ticks, start time and resident pages come from the stat line, and the
 * other figures from shorter texts. Each function takes the text itself, so damaged lines can be
 * tested without a process. Input that cannot be read gives nullopt, never a zero that could pass
 * for a real figure.
 */
#include "CorvellaCore/System/ProcessFiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace corvella {
namespace {

// A stat line as the kernel wrote it for `cat`, with utime 7 and stime 3 put in.
const std::string catStat =
    "19108 (cat) R 19105 19105 6314 0 -1 4194304 99 0 0 0 7 3 0 0 20 0 1 0 49670 3133440 382 "
    "18446744073709551615 94191733248000 94191733267881 140724199175552 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";

TEST(ProcessFilesTest, ReadsTheProcessorTicksAfterTheLastParenthesis) {
    struct Case {
        std::string name;
        std::string stat;
        std::optional<ProcessFiles::ProcessorTicks> expected;
    };
    // Counting from the state letter after the last parenthesis, utime is the 12th field and stime
    // the 13th. A process can choose its own name, so the name may hold spaces, digits and
    // parentheses. In the row that looks like fields, counting from the first parenthesis would
    // land on 11 and 12) instead of 9 and 8.
    const Case cases[] = {
        {"a real line", catStat, ProcessFiles::ProcessorTicks{7, 3}},
        {"a name with spaces and parentheses",
         "42 ((a) b)) S 1 42 42 0 -1 0 0 0 0 0 1500 250 0 0 20 0 1 0 100 0 0\n",
         ProcessFiles::ProcessorTicks{1500, 250}},
        {"a name that looks like fields",
         "42 (x) R 1 2 3 4 5 6 7 8 9 10 11 12) S 1 42 42 0 -1 0 0 0 0 0 9 8 0 0\n",
         ProcessFiles::ProcessorTicks{9, 8}},
        {"cut short before stime", "42 (x) S 1 42 42 0 -1 0 0 0 0 0 9", std::nullopt},
        {"a word for utime", "42 (x) S 1 42 42 0 -1 0 0 0 0 0 nine 8 0 0\n", std::nullopt},
        {"a negative time", "42 (x) S 1 42 42 0 -1 0 0 0 0 0 -9 8 0 0\n", std::nullopt},
        {"no name", "42 x S 1 42 42 0 -1 0 0 0 0 0 9 8 0 0\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessFiles::processorTicks(c.stat), c.expected) << c.name;
}

TEST(ProcessFilesTest, ReadsResidentPagesAndNames) {
    // The second number is the resident count; the first, 765, is the total size.
    EXPECT_EQ(ProcessFiles::residentPages("765 440 412 5 0 123 0\n"), 440u);
    EXPECT_EQ(ProcessFiles::residentPages("765\n"), std::nullopt);
    EXPECT_EQ(ProcessFiles::residentPages("765 many 1\n"), std::nullopt);
    EXPECT_EQ(ProcessFiles::residentPages(""), std::nullopt);

    // Resident pages are the 22nd field after the name, here 382, just behind the virtual size
    // 3133440.
    EXPECT_EQ(ProcessFiles::statResidentPages(catStat), 382u);
    EXPECT_EQ(ProcessFiles::statResidentPages("42 (a) b) c) S 1 42 42 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 100 4096 77\n"),
              77u);
    // The line ends at the virtual size, so 4096 must not be taken for the page count.
    EXPECT_EQ(ProcessFiles::statResidentPages("42 (x) S 1 42 42 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 100 4096\n"),
              std::nullopt);
    EXPECT_EQ(ProcessFiles::statResidentPages("42 (x) S 1 42 42 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 100 4096 -1\n"),
              std::nullopt);

    // Only the line end is removed; spaces inside a name stay. A name with nothing left is
    // reported as absent.
    EXPECT_EQ(ProcessFiles::commandName("process_api\n"), "process_api");
    EXPECT_EQ(ProcessFiles::commandName("Web Content\n"), "Web Content");
    EXPECT_EQ(ProcessFiles::commandName("\n"), std::nullopt);
    EXPECT_EQ(ProcessFiles::commandName(""), std::nullopt);
}

TEST(ProcessFilesTest, TurnsTicksIntoNanosecondsWithoutOverflow) {
    EXPECT_EQ(ProcessFiles::nanoseconds(150, 100), 1'500'000'000u);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(ProcessFiles::nanoseconds(1, 3), 333'333'333u);
    EXPECT_EQ(ProcessFiles::nanoseconds(5, 0), 5'000'000'000u); // taken as one tick a second
    // Ten years of processor time at 100 ticks a second: ticks × 10⁹ would not fit in 64 bits.
    const std::uint64_t tenYears = 100ull * 3600 * 24 * 365 * 10;
    // That is about 3.15 × 10¹⁷ nanoseconds, which fits, although the product before dividing by
    // 100 would be about 3.15 × 10¹⁹.
    EXPECT_EQ(ProcessFiles::nanoseconds(tenYears, 100), tenYears * 10'000'000);
}

TEST(ProcessFilesTest, ReadsTheStartTicksAfterTheLastParenthesis) {
    struct Case {
        std::string name;
        std::string stat;
        std::optional<std::uint64_t> expected;
    };
    // The start is the 20th field after the name. The line cut short ends at the 19th, a 0, which
    // must not be returned in its place.
    const Case cases[] = {
        {"a real line", catStat, 49670},
        {"a name with spaces and parentheses",
         "42 ((a) 1 2 3) S 1 42 42 0 -1 0 0 0 0 0 1500 250 0 0 20 0 1 0 777 0 0\n", 777},
        {"cut short before the start", "42 (x) S 1 42 42 0 -1 0 0 0 0 0 1500 250 0 0 20 0 1 0", std::nullopt},
        {"a start that is not a number", "42 (x) S 1 42 42 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 -5 0\n", std::nullopt},
        {"no parenthesis", "42 x S 1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessFiles::startTicks(c.stat), c.expected) << c.name;
}

TEST(ProcessFilesTest, SumsAnonymousSharedAndSwappedMemoryOfAStatusText) {
    struct Case {
        std::string name;
        std::string status;
        std::optional<std::uint64_t> expected;
    };
    // Only anonymous, shared and swapped memory add up: 100 + 20 + 3 = 123 kB, without the 700 kB
    // of file pages. The huge row is held at the largest whole number of kB that fits in 64 bits
    // as bytes, 2⁶⁴ - 1024, since wrapping around would make it look small.
    const Case cases[] = {
        {"all three", "Name:\tfoo\nVmRSS:\t  900 kB\nRssAnon:\t  100 kB\nRssFile:\t 700 kB\nRssShmem:\t 20 kB\nVmSwap:\t 3 kB\n",
         std::uint64_t{123} * 1024},
        {"swap line missing counts 0", "RssAnon:\t1 kB\nRssShmem:\t0 kB\n", std::uint64_t{1024}},
        {"a kernel thread has none", "Name:\tkthreadd\nState:\tS (sleeping)\n", std::nullopt},
        {"a figure that is not a number", "RssAnon:\tlots kB\n", std::nullopt},
        {"a figure without its unit", "RssAnon:\t12\n", std::nullopt},
        {"a forged huge figure saturates", "RssAnon:\t18446744073709551615 kB\nVmSwap:\t5 kB\n",
         std::numeric_limits<std::uint64_t>::max() / 1024 * 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessFiles::footprintBytes(c.status), c.expected) << c.name;
}

} // namespace
} // namespace corvella
