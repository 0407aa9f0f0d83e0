/*
 * Checks how bsdtar's error output is read while an archive is extracted. Text goes into an
 * `ErrorLog` in chunks, which need not end at line ends. The log then gives the failure for an
 * exit status, the newest entry named, and whether a header was refused. Lines starting with "x "
 * name entries, and may carry an error after the name; lines starting with "bsdtar: " are the
 * tool's own messages. Several cases put error words into entry names to keep the two apart.
 */
#include "CorvellaCore/Extract/BsdTar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace corvella;

namespace {

// Feeds the whole output as one chunk, then closes the log before asking it. The status defaults
// to 1 because a status of 0 gives no failure whatever the text says.
std::optional<ExtractFailure> failureOf(const std::string& errors, int status = 1) {
    BsdTar::ErrorLog log;
    log.append(errors);
    log.finish();
    return log.failure(status);
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores, as GoogleTest requires.
struct MessageCase {
    const char* name;
    const char* errors;
    std::optional<ExtractFailure> failure;
};

class BsdTarMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BsdTarMessageTest, TheMessageIsReadAsItsFailure) {
    EXPECT_EQ(failureOf(GetParam().errors), GetParam().failure);
}

// The telling line need not be the last: in writeFailedForSpace it follows an entry's name and
// comes before the closing "Error exit delayed" note, yet the result is `noSpace`. Empty output
// with a failing status still gives a failure, `other` with an empty text.
INSTANTIATE_TEST_SUITE_P(
    Messages, BsdTarMessageTest,
    ::testing::Values(
        MessageCase{
            "writeFailedForSpace",
            "x a.txt\nx b.txt: Write failed: No space left on device\nbsdtar: Error exit delayed from "
            "previous errors.\n",
            ExtractFailure::noSpace()},
        MessageCase{"encryptedHeaders",
                    "bsdtar: RAR encryption support unavailable.\nbsdtar: Error exit delayed from previous "
                    "errors.\n",
                    ExtractFailure::encrypted()},
        MessageCase{
            "truncatedData",
            "x hello.txt: Truncated RAR file data: Invalid or incomplete multibyte or wide character\n",
            ExtractFailure::damaged()},
        MessageCase{"solid",
                    "x first.txt\nbsdtar: RAR solid archive support unavailable.\nbsdtar: Error exit delayed "
                    "from previous errors.\n",
                    ExtractFailure::solidRar()},
        MessageCase{"headerChecksum", "x docs\nbsdtar: Header CRC error\n", ExtractFailure::damaged()},
        MessageCase{"fileChecksum",
                    "x big.bin: File CRC error: Invalid or incomplete multibyte or wide character\n",
                    ExtractFailure::damaged()},
        MessageCase{"headerSize", "bsdtar: Invalid header size\n", ExtractFailure::damaged()},
        // Entries refused for their path: the others are placed, as with damage.
        MessageCase{"refusedPath", "x ../escaped.txt: Path contains '..': Unknown error -1\nx plain.txt\n",
                    ExtractFailure::damaged()},
        MessageCase{"unrecognised", "bsdtar: Error opening archive: Unrecognized archive format\n",
                    ExtractFailure::notAnArchive()},
        // Anything else: the last line that is bsdtar's own, without its name or the closing note.
        MessageCase{"other",
                    "x a.txt\nbsdtar: Something new went wrong\nbsdtar: Error exit delayed from previous "
                    "errors.\n",
                    ExtractFailure::other("Something new went wrong")},
        MessageCase{"silent", "", ExtractFailure::other("")}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// Entry names are chosen by whoever made the archive, so they can repeat an error message word for
// word. The status has to settle success before the text is looked at.
TEST(BsdTarTest, AZeroStatusIsSuccessWhateverTheEntriesAreCalled) {
    EXPECT_EQ(failureOf("x Truncated RAR file data\nx No space left on device\n", 0), std::nullopt);
    EXPECT_EQ(failureOf("bsdtar: Removing leading '/' from member names\nx tmp/a.txt\n", 0), std::nullopt);
}

// A header CRC bsdtar computes otherwise is told from damaged data, for the headers to decide.
TEST(BsdTarTest, AHeaderRefusalIsToldFromDamagedData) {
    // Only the first case is the tool's own line about a header. The second is a checksum of a
    // file's data, and the last is just an entry whose name holds the same words.
    const std::pair<const char*, bool> cases[] = {
        {"bsdtar: Header CRC error\nbsdtar: Error exit delayed from previous errors.\n", true},
        {"x big.bin: File CRC error: Invalid or incomplete multibyte or wide character\n", false},
        {"x hello.txt: Truncated RAR file data\n", false},
        {"x Header CRC error.txt\n", false},
    };
    // A log gathers state over its whole life, so each case gets a new one.
    for (const auto& [errors, refused] : cases) {
        BsdTar::ErrorLog log;
        log.append(errors);
        log.finish();
        EXPECT_EQ(log.refusedHeader(), refused) << errors;
    }
}

TEST(BsdTarTest, TheNewestEntryIsTakenAcrossChunksAndLongNamesStayBounded) {
    BsdTar::ErrorLog log;
    // The second name has no line end yet, so "docs" stays the newest entry rather than the half
    // name "docs/in".
    log.append("x docs\nx docs/in");
    EXPECT_EQ(log.newestItem(), "docs");
    log.append("ner.txt\n");
    EXPECT_EQ(log.newestItem(), "docs/inner.txt");
    // The line is far longer than the log keeps, and its end comes in a chunk of its own.
    log.append("x " + std::string(100000, 'n'));
    log.append("\r\n");
    ASSERT_TRUE(log.newestItem());
    // The limit covers the whole line, so the two characters of "x " come off what is left for the
    // name. The carriage return is not counted into it.
    EXPECT_EQ(log.newestItem()->size(), BsdTar::ErrorLog::longestLine - 2);
    // A message split over chunks is still read whole.
    log.append("bsdtar: No space left ");
    // No `finish` is needed before asking here, since the newline ends the message.
    log.append("on device\n");
    EXPECT_EQ(log.failure(1), ExtractFailure::noSpace());
}

} // namespace
