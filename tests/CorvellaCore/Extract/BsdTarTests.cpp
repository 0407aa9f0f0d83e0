#include "CorvellaCore/Extract/BsdTar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace corvella;

namespace {

std::optional<ExtractFailure> failureOf(const std::string& errors, int status = 1) {
    BsdTar::ErrorLog log;
    log.append(errors);
    log.finish();
    return log.failure(status);
}

TEST(BsdTarTest, EachMessageIsReadAsItsFailure) {
    const std::pair<const char*, std::optional<ExtractFailure>> cases[] = {
        {"x a.txt\nx b.txt: Write failed: No space left on device\nbsdtar: Error exit delayed from previous "
         "errors.\n",
         ExtractFailure::noSpace()},
        {"bsdtar: RAR encryption support unavailable.\nbsdtar: Error exit delayed from previous errors.\n",
         ExtractFailure::encrypted()},
        {"x hello.txt: Truncated RAR file data: Invalid or incomplete multibyte or wide character\n",
         ExtractFailure::damaged()},
        {"x docs\nbsdtar: Header CRC error\n", ExtractFailure::damaged()},
        {"x big.bin: File CRC error: Invalid or incomplete multibyte or wide character\n",
         ExtractFailure::damaged()},
        {"bsdtar: Invalid header size\n", ExtractFailure::damaged()},
        // Entries refused for their path: the others are placed, as with damage.
        {"x ../escaped.txt: Path contains '..': Unknown error -1\nx plain.txt\n", ExtractFailure::damaged()},
        {"bsdtar: Error opening archive: Unrecognized archive format\n", ExtractFailure::notAnArchive()},
        // Anything else: the last line that is bsdtar's own, without its name or the closing note.
        {"x a.txt\nbsdtar: Something new went wrong\nbsdtar: Error exit delayed from previous errors.\n",
         ExtractFailure::other("Something new went wrong")},
        {"", ExtractFailure::other("")},
    };
    for (const auto& [errors, expected] : cases)
        EXPECT_EQ(failureOf(errors), expected) << errors;
}

TEST(BsdTarTest, AZeroStatusIsSuccessWhateverTheEntriesAreCalled) {
    EXPECT_EQ(failureOf("x Truncated RAR file data\nx No space left on device\n", 0), std::nullopt);
    EXPECT_EQ(failureOf("bsdtar: Removing leading '/' from member names\nx tmp/a.txt\n", 0), std::nullopt);
}

TEST(BsdTarTest, TheNewestEntryIsTakenAcrossChunksAndLongNamesStayBounded) {
    BsdTar::ErrorLog log;
    log.append("x docs\nx docs/in");
    EXPECT_EQ(log.newestItem(), "docs");
    log.append("ner.txt\n");
    EXPECT_EQ(log.newestItem(), "docs/inner.txt");
    log.append("x " + std::string(100000, 'n'));
    log.append("\r\n");
    ASSERT_TRUE(log.newestItem());
    EXPECT_EQ(log.newestItem()->size(), BsdTar::ErrorLog::longestLine - 2);
    // A message split over chunks is still read whole.
    log.append("bsdtar: No space left ");
    log.append("on device\n");
    EXPECT_EQ(log.failure(1), ExtractFailure::noSpace());
}

} // namespace
