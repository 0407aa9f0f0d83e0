/*
 * Feeds a log with pieces of 7-Zip's error output and checks what it retains: the newest text from
 * a line start, a count of password prompts, and the refused-link lines, which outlast the text
 * around them. Each test builds its own log, appends to it and then reads it back, so no state
 * passes between tests.
 */
#include "CorvellaCore/Extract/SevenZipErrorLog.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

TEST(SevenZipErrorLogTest, CountsEveryPromptWhereverTheChunksAreCut) {
    const std::string text =
        "Comment\nEnter password (will not be echoed):Enter password\n x Enter password:";
    for (std::size_t first = 0; first <= text.size(); ++first) {
        // The middle chunk starts empty and grows by three, so a prompt is also spread over three
        // appends, not only two.
        for (std::size_t second = first; second <= text.size(); second += 3) {
            SevenZipErrorLog log;
            log.append(text.substr(0, first));
            log.append(text.substr(first, second - first));
            log.append(text.substr(second));
            ASSERT_EQ(log.prompts(), 3u) << first << " " << second;
            ASSERT_EQ(log.text(), text);
        }
    }
}

TEST(SevenZipErrorLogTest, KeepsTheNewestTextFromALineStartAndEveryRefusedLink) {
    SevenZipErrorLog log;
    const std::string link = "ERROR: Dangerous link path was ignored : l";
    log.append("Comment = " + std::string(100000, 'A') + "\n");
    for (int i = 0; i < 20000; ++i)
        log.append(link + std::to_string(i) + " : ../../x\nERROR: Data Error : f" + std::to_string(i) + "\n");
    log.append("Sub items Errors: 40000\n");
    const std::string text = log.text();
    EXPECT_LE(text.size(), SevenZipErrorLog::keptBytes);
    EXPECT_GT(text.size(), SevenZipErrorLog::keptBytes / 2);
    // Both repeated lines begin this way, so text cut in the middle of a line would fail here.
    EXPECT_TRUE(text.starts_with("ERROR: ")) << text.substr(0, 80);
    EXPECT_TRUE(text.ends_with("Sub items Errors: 40000\n"));
    const std::string links = log.refusedLinks();
    EXPECT_TRUE(links.starts_with(link + "0 : ../../x\n" + link + "1 : "));
    EXPECT_TRUE(links.ends_with(link + "19999 : ../../x\n"));
    EXPECT_EQ(std::count(links.begin(), links.end(), '\n'), 20000);
    EXPECT_FALSE(log.droppedLinks());
}

TEST(SevenZipErrorLogTest, AnOverlongLineIsNeitherKeptNorReadAsALink) {
    SevenZipErrorLog log;
    // One line longer than what is kept: nothing of it stays, not even its cut end.
    log.append("ERROR: Dangerous link path was ignored : " +
               std::string(3 * SevenZipErrorLog::keptBytes, 'n'));
    log.append(" : ../x\nERROR: Dangerous link path was ignored : short : ../y");
    // The last line has no line feed when appended; the link list adds one, while the text stays
    // as received.
    EXPECT_EQ(log.refusedLinks(), "ERROR: Dangerous link path was ignored : short : ../y\n");
    EXPECT_EQ(log.text(), "ERROR: Dangerous link path was ignored : short : ../y");

    SevenZipErrorLog unbroken;
    unbroken.append(std::string(3 * SevenZipErrorLog::keptBytes, 'x') + "ERROR: Wrong password");
    EXPECT_EQ(unbroken.text(), "");
}

TEST(SevenZipErrorLogTest, RefusedLinkLinesAreBounded) {
    SevenZipErrorLog log;
    const std::string line =
        "ERROR: Dangerous link path was ignored : " + std::string(4000, 'p') + " : ../x\n";
    // Whole lines only: each takes 4049 bytes with its line feed, and the ten beyond the limit are
    // dropped and reported.
    const std::size_t fit = SevenZipErrorLog::keptLinkBytes / line.size();
    for (std::size_t i = 0; i < fit + 10; ++i)
        log.append(line);
    EXPECT_EQ(log.refusedLinks().size(), fit * line.size());
    EXPECT_TRUE(log.droppedLinks());
}

} // namespace
