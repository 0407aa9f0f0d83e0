/*
 * Drives a PasteboardWatcher against a simulated pasteboard, workspace and main queue, and checks
 * what it reports, what it refuses and when it looks at all. A test puts contents on the
 * pasteboard and then runs the queue; the watcher asks the verdict callback about the applications
 * that were in front, and passes a copy to the second callback if it may read. Small helpers build
 * picture bytes, among them a hand-made PNG without pixels. Contents must be set after start() to
 * count as a change, and time moves only when a test advances the queue.
 */
#include "CorvellaApp/Clipboard/PasteboardWatcher.h"
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "tests/support/PasteboardData.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace corvella;
using host::PasteboardData;
namespace PasteboardType = host::PasteboardType;

using test::bytes;
using test::entry;

namespace {

// Writes the picture into memory through a QBuffer. A failed write is reported with the format's
// name but does not stop the test, so the bytes returned may then be empty or incomplete.
std::vector<std::uint8_t> encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return {data.begin(), data.end()};
}

// One solid color without transparency, so after a lossless conversion a sample at any point must
// give back the same color.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    return image;
}

// Qt finds the format from the bytes themselves. Undecodable data gives a null image, whose size
// then fails the comparison in the calling test.
QImage decoded(const std::vector<std::uint8_t>& data) {
    return QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

// The CRC-32 that PNG puts after every chunk, computed bit by bit without a table. The mask 0 -
// (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the polynomial is mixed
// in only for a set bit, without a branch.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first. 8000 is 0x1F40 and is appended as 00 00 1F
// 40.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends length, type, data and checksum in the order PNG requires. The length counts the data
// alone, but the checksum covers the type as well, which is why both are first joined in one
// buffer.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 const std::vector<std::uint8_t>& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBigEndian(out, crc32(typed.data(), typed.size()));
}

// A PNG that declares its size but holds no pixels: its size can be read, its picture cannot.
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Eight bits per channel, RGB color, then the standard compression and filter methods and no
    // interlacing. With the two sizes this makes the 13 bytes an IHDR chunk must have.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    appendChunk(out, "IHDR", header);
    // Just the two-byte zlib header, with no compressed data after it: the chunk is well formed,
    // but there is nothing to draw from.
    appendChunk(out, "IDAT", {0x78, 0x9C});
    appendChunk(out, "IEND", {});
    return out;
}

// Collects what the watcher asks and reports. The watcher is built from the simulated parts, so
// those references must stay declared above it. It does not run until a test calls start(), which
// lets the test prepare the pasteboard and the workspace first.
class PasteboardWatcherTest : public ::testing::Test {
protected:
    host::SimulatedHost& simulated = test::simulatedHost();
    host::SimulatedPasteboard& pasteboard = simulated.pasteboard;
    PasteboardWatcher watcher{pasteboard, simulated.workspace, simulated.mainQueue};
    std::vector<std::set<std::string>> verdicts;
    std::vector<PasteboardWatcher::Copy> copies;
    // Read at the moment the watcher asks, so a test can change the answer between two looks
    // without starting again.
    bool allow = true;

    void start() {
        watcher.start(
            [this](const std::set<std::string>& front) {
                verdicts.push_back(front);
                return allow;
            },
            [this](const PasteboardWatcher::Copy& copy) { copies.push_back(copy); });
    }
    // Moves the simulated time on by exactly one polling interval, enough for one look.
    void tick() { simulated.mainQueue.advance(PasteboardWatcher::interval); }
    // The copy read from the given contents at the next tick, if any.
    std::optional<PasteboardWatcher::Copy> copyOf(std::vector<PasteboardData> contents,
                                                  std::vector<std::string> paths = {}) {
        // Earlier copies are dropped first; otherwise a refused change would seem to return the
        // copy of a previous call.
        copies.clear();
        pasteboard.set(std::move(contents), std::move(paths));
        tick();
        return copies.empty() ? std::nullopt : std::optional(copies.back());
    }
};

} // namespace

TEST_F(PasteboardWatcherTest, WhatIsOnThePasteboardWhenWatchingStartsIsNeverRecorded) {
    pasteboard.setString("before");
    start();
    // Two ticks, so that neither the first look nor a later one takes the old contents for a
    // change.
    tick();
    tick();
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(verdicts.empty());

    const auto editor = simulated.workspace.launch("org.example.Editor");
    simulated.workspace.activate(editor.processIdentifier);
    pasteboard.setString("after");
    tick();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].content.text, "after");
    EXPECT_EQ(copies[0].preview.text, "after");
    EXPECT_EQ(copies[0].sourceApp, "org.example.Editor");
    tick();
    EXPECT_EQ(copies.size(), 1u) << "one change is examined once";

    watcher.stop();
    // Changed while stopped, with a tick in between: neither this tick nor the first one after the
    // restart may bring the text in.
    pasteboard.setString("while stopped");
    tick();
    start();
    tick();
    EXPECT_EQ(copies.size(), 1u) << "a new start counts the contents as seen";
}

TEST_F(PasteboardWatcherTest, EveryApplicationInFrontSinceThePreviousLookIsAskedAbout) {
    const auto keys = simulated.workspace.launch("com.apple.keychainaccess");
    const auto editor = simulated.workspace.launch("org.example.Editor");
    simulated.workspace.activate(editor.processIdentifier);
    start();
    // The other application is in front only between two ticks, while the text is copied, and is
    // gone again when the watcher looks. Asking about the application in front at the look alone
    // would miss it.
    simulated.workspace.activate(keys.processIdentifier);
    pasteboard.setString("secret");
    simulated.workspace.activate(editor.processIdentifier);
    allow = false;
    tick();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], (std::set<std::string>{"com.apple.keychainaccess", "org.example.Editor"}));
    EXPECT_TRUE(copies.empty());

    // The next look starts from the application in front only; with none in front, nothing.
    simulated.workspace.activate(0);
    // There is no change to examine here, but this look closes the period in which the editor was
    // in front. Without it the next verdict could still name the editor.
    tick();
    allow = true;
    pasteboard.setString("later");
    tick();
    ASSERT_EQ(verdicts.size(), 2u);
    // With nobody in front the question is still asked, with an empty set, and the copy then has
    // no source application.
    EXPECT_EQ(verdicts[1], std::set<std::string>{});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].sourceApp, std::nullopt);
}

TEST_F(PasteboardWatcherTest, AMarkedChangeIsNeverReadNorAskedAbout) {
    start();
    for (const auto marker : {PasteboardMarkers::concealed, PasteboardMarkers::transient,
                              PasteboardMarkers::autoGenerated, PasteboardMarkers::fromHistory}) {
        // The marker entry carries no data: its type being present is enough to have the whole
        // change passed over, although readable text stands beside it.
        EXPECT_FALSE(copyOf({entry(PasteboardType::string, bytes("pw")), entry(marker, {})})) << marker;
        // copyOf() has already ticked once. The second tick checks that a passed-over change is
        // not taken up later.
        tick();
    }
    EXPECT_TRUE(verdicts.empty());
    EXPECT_TRUE(copies.empty());
}

TEST_F(PasteboardWatcherTest, FilesComeBeforeTheirNamesAsText) {
    start();
    // The URI list ends its lines with CR LF and writes the space as %20, while the path list
    // holds the plain name. The copy must carry the plain paths, and the preview joins the last
    // part of each with a comma.
    const auto copy =
        copyOf({entry(PasteboardType::uriList, bytes("file:///home/u/a.txt\r\nfile:///tmp/b%20c.png\r\n")),
                entry(PasteboardType::string, bytes("a.txt\nb c.png"))},
               {"/home/u/a.txt", "/tmp/b c.png"});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->content.filePaths, (std::vector<std::string>{"/home/u/a.txt", "/tmp/b c.png"}));
    EXPECT_FALSE(copy->content.text);
    EXPECT_EQ(copy->preview.text, "a.txt, b c.png");
    EXPECT_FALSE(copy->preview.thumbnail);
}

TEST_F(PasteboardWatcherTest, TextLimitsDecideWithoutFallingThroughToThePicture) {
    start();
    const auto png = encoded(picture(4, 3), "png");
    // The sizes sit right at the limits: the text and the HTML exactly on theirs, the RTF one byte
    // above.
    const std::string exact(PasteboardWatcher::maxStringBytes, 'a');
    const std::string rtfTooLarge(PasteboardWatcher::maxFormattedBytes + 1, 'r');
    const std::string htmlAtLimit(PasteboardWatcher::maxFormattedBytes, 'h');

    auto atLimit = copyOf({entry(PasteboardType::string, bytes(exact))});
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->content.text->size(), exact.size());

    // A text that is one byte too long refuses the whole change. The valid picture beside it must
    // not be taken in its place, and the same holds for an empty text on the next line.
    EXPECT_FALSE(
        copyOf({entry(PasteboardType::string, bytes(exact + "a")), entry(PasteboardType::png, png)}));
    EXPECT_FALSE(copyOf({entry(PasteboardType::string, {}), entry(PasteboardType::png, png)}));
    // 0xC3 opens a two-byte sequence and needs a byte from 0x80 to 0xBF after it; 0x28 is not one.
    EXPECT_FALSE(copyOf({entry(PasteboardType::string, {0x61, 0xC3, 0x28})})) << "invalid UTF-8";

    // Unlike the plain text, an oversized formatted version is left out by itself: the RTF is
    // dropped, while the text and the HTML are kept.
    const auto formatted =
        copyOf({entry(PasteboardType::string, bytes("Hello")), entry(PasteboardType::rtf, bytes(rtfTooLarge)),
                entry(PasteboardType::html, bytes(htmlAtLimit))});
    ASSERT_TRUE(formatted);
    EXPECT_EQ(formatted->content.text, "Hello");
    EXPECT_FALSE(formatted->content.rtf);
    EXPECT_EQ(formatted->content.html, bytes(htmlAtLimit));
    EXPECT_FALSE(formatted->content.png);
}

TEST_F(PasteboardWatcherTest, PicturesAreKeptAsPngWithASmallThumbnail) {
    start();
    const auto png = encoded(picture(600, 300), "png");
    // The TIFF bytes are no picture at all, so a copy can come only from the PNG beside them.
    const auto asPng = copyOf({entry(PasteboardType::png, png), entry(PasteboardType::tiff, {1, 2, 3})});
    ASSERT_TRUE(asPng);
    EXPECT_EQ(asPng->content.png, png) << "PNG bytes are kept as they came";
    EXPECT_EQ(asPng->preview.text, "600 \u00d7 300");
    ASSERT_TRUE(asPng->preview.thumbnail);
    // The thumbnail keeps the proportions: 600 × 300 scaled by 0.4 gives 240 × 120.
    EXPECT_EQ(decoded(*asPng->preview.thumbnail).size(), QSize(240, 120));

    EXPECT_FALSE(copyOf({entry(PasteboardType::png, bytes("not a picture"))}));

    // Reading TIFF depends on a Qt plugin. The skip comes after the PNG checks, so those run on
    // every machine.
    if (!QImageReader::supportedImageFormats().contains("tiff"))
        GTEST_SKIP() << "no TIFF reader here (qt6-image-formats-plugins)";
    const auto tiff = copyOf({entry(PasteboardType::tiff, encoded(picture(20, 10), "tiff"))});
    ASSERT_TRUE(tiff);
    ASSERT_TRUE(tiff->content.png);
    // A TIFF is stored as PNG. Size and color are compared after decoding, since the encoded bytes
    // differ from the ones put in.
    const QImage stored = decoded(*tiff->content.png);
    EXPECT_EQ(stored.size(), QSize(20, 10));
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(200, 40, 90));
    EXPECT_EQ(tiff->preview.text, "20 \u00d7 10");
}

TEST_F(PasteboardWatcherTest, APictureOfExactlyTheLargestSizePassesAndOneRowMoreDoesNot) {
    start();
    // 8000 × 5000 is exactly the limit. The header-only file cannot be drawn, so it is kept
    // without a thumbnail.
    const auto atLimit = copyOf({entry(PasteboardType::png, pngHeaderOnly(8000, 5000))});
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->preview.text, "8000 \u00d7 5000");
    EXPECT_FALSE(atLimit->preview.thumbnail);
    // The limit is passed by going one over in either direction: 8000 × 5001 and 8001 × 5000 are
    // both refused, though each has one side that was just accepted.
    EXPECT_FALSE(copyOf({entry(PasteboardType::png, pngHeaderOnly(8000, 5001))}));
    EXPECT_FALSE(copyOf({entry(PasteboardType::png, pngHeaderOnly(8001, 5000))}));
}

TEST_F(PasteboardWatcherTest, AChangeDuringTheReadIsLeftForTheNextLook) {
    start();
    pasteboard.setString("first");
    // The hook replaces the contents in the middle of the watcher's read. The first look must then
    // report nothing, neither the old text nor a mix, and the second look finds the new text.
    pasteboard.onNextRead([this] { pasteboard.setString("second"); });
    tick();
    EXPECT_TRUE(copies.empty());
    tick();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].content.text, "second");
}

// Where the pasteboard tells of its changes and the workspace of every activation, nothing is
// looked at until something is copied; then one look asks about every application in front since
// the previous one, as the ticks do. Without activations told, the front is sampled at each tick,
// so the ticks stay.
TEST_F(PasteboardWatcherTest, WhereChangesAreToldItLooksOnlyAfterAChange) {
    // Set before start(), as the way of looking is checked right after it. The later parts of the
    // test likewise stop the watcher before they change what the workspace tells.
    pasteboard.tellsChanges = true;
    const auto keys = simulated.workspace.launch("com.apple.keychainaccess");
    const auto editor = simulated.workspace.launch("org.example.Editor");
    simulated.workspace.activate(editor.processIdentifier);
    start();
    simulated.mainQueue.runUntilIdle();
    EXPECT_TRUE(watcher.isRunning());
    EXPECT_TRUE(watcher.looksWhenTold());
    EXPECT_LT(simulated.mainQueue.secondsUntilNext(), 0) << "nothing is due while nothing is copied";

    simulated.workspace.activate(keys.processIdentifier);
    pasteboard.setString("secret");
    simulated.workspace.activate(editor.processIdentifier);
    allow = false;
    // No time is advanced here, so the look can come only from the change being told, not from a
    // polling interval.
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], (std::set<std::string>{"com.apple.keychainaccess", "org.example.Editor"}));
    EXPECT_TRUE(copies.empty());

    // Changes that come together make one look; a change during the read makes another.
    allow = true;
    pasteboard.setString("first");
    pasteboard.setString("second");
    pasteboard.onNextRead([this] { pasteboard.setString("third"); });
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].content.text, "third");
    EXPECT_EQ(copies[0].sourceApp, "org.example.Editor");
    // One verdict from the secret, one for the first two changes together, and one for the change
    // made during that read, which asked but gave no copy.
    EXPECT_EQ(verdicts.size(), 3u);

    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
    pasteboard.setString("while stopped");
    simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(copies.size(), 1u);

    simulated.workspace.activationsTold = false;
    start();
    EXPECT_FALSE(watcher.looksWhenTold());
    pasteboard.setString("polled");
    // Runs what is due now without moving the time. The change therefore stays unseen until tick()
    // advances the queue.
    simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(copies.size(), 1u) << "without activations told, the change waits for the tick";
    tick();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].content.text, "polled");

    // Where no application is ever in front, nothing comes to the front between two looks: the
    // watcher looks on each change only, and no timer of its own wakes the program.
    watcher.stop();
    // Empties the queue of anything left from polling, so that the count of pending work below
    // speaks of the new start alone.
    simulated.mainQueue.runUntilIdle();
    simulated.workspace.frontKnown = false;
    start();
    EXPECT_TRUE(watcher.looksWhenTold());
    EXPECT_EQ(simulated.mainQueue.pendingCount(), 0u);
    pasteboard.setString("told");
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[2].content.text, "told");
}
