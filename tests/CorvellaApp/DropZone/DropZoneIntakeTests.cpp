/*
 * Checks what the drop zone takes from dropped data and what becomes of it on the shelf, on disk
 * and in the bookmark and thumbnail maps. A drop is tried as promised files, then files, links, a
 * picture and plain text, and the first kind that works wins. Dropped pictures and promised files
 * are written to drop folders inside the cache, and those copies are deleted with their items,
 * while files elsewhere are left alone. Thumbnails and promised files arrive later through the
 * simulated main queue, so tests run it before looking at them. The files are real ones in a test
 * directory, as rights, links and deletion are part of what is checked.
 */
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZonePanel.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/FileModes.h"
#include "tests/support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>

#include <fstream>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

// Encodes in memory, so the data is a PNG that really decodes. Tests that check the size pass
// their own width and height.
QByteArray pngBytes(int width = 4, int height = 3) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The stream is a temporary that closes at the end of its statement, so the contents are on disk
// when the path is returned. Missing parent folders are made, and an existing file is overwritten.
fs::path writeFile(const fs::path& path, const std::string& contents = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << contents;
    return path;
}

class DropZoneIntakeTest : public ::testing::Test {
protected:
    // Returns a copy, which later changes to the shelf do not touch. A test must call it again to
    // see them.
    std::vector<ShelfItem> items() const { return f.controller->shelf().items(); }
    // Lies apart from the cache and stands for the user's own files, which the drop zone may list
    // but not delete.
    fs::path home() const { return test::hostDirectory().path() / "files"; }

    test::DropZoneFixture f;
};

TEST_F(DropZoneIntakeTest, AcceptTakesTheFirstKindThatMatches) {
    const fs::path report = writeFile(home() / "report.pdf");
    struct Case {
        const char* name;
        // A function that fills the data, since QMimeData is a QObject and cannot be copied into a
        // table.
        std::function<void(QMimeData&)> fill;
        bool accepted;
        std::vector<ShelfItem> expected;
    };
    const Case cases[] = {
        {"files before links and text",
         [&](QMimeData& d) {
             // The web address in the same list is left out: once there is a local file, only
             // files are taken.
             d.setUrls({QUrl::fromLocalFile(QString::fromStdString(report.string())),
                        QUrl(QStringLiteral("https://example.org/a"))});
             d.setText(QStringLiteral("text"));
         },
         true,
         {ShelfItem::file(report.string())}},
        {"links before pictures and text",
         [](QMimeData& d) {
             // The space in the query comes out as %20 on the shelf, and a mailto address counts
             // as a link too.
             d.setUrls({QUrl(QStringLiteral("https://example.org/a?b=c d")), QUrl(QStringLiteral("mailto:x@y.z"))});
             d.setData(QStringLiteral("image/png"), pngBytes());
         },
         true,
         {ShelfItem::link("https://example.org/a?b=c%20d"), ShelfItem::link("mailto:x@y.z")}},
        {"plain text", [](QMimeData& d) { d.setText(QStringLiteral("hello\nworld")); }, true,
         {ShelfItem::plainText("hello\nworld")}},
        {"a PNG that is not a picture falls through to text",
         [](QMimeData& d) {
             // The format name promises a PNG but the bytes do not decode, so the name alone must
             // not win over the caption.
             d.setData(QStringLiteral("image/png"), QByteArray("not a picture at all"));
             d.setText(QStringLiteral("caption"));
         },
         true,
         {ShelfItem::plainText("caption")}},
        {"an empty string", [](QMimeData& d) { d.setText(QString()); }, false, {}},
        {"nothing the shelf takes", [](QMimeData& d) { d.setData(QStringLiteral("application/x-foo"), "1"); },
         false, {}},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each row, so the shelf holds only what this row dropped.
        test::DropZoneFixture fixture;
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(fixture.controller->accept(data), c.accepted) << c.name;
        EXPECT_EQ(fixture.controller->shelf().items(), c.expected) << c.name;
    }
}

TEST_F(DropZoneIntakeTest, ADroppedPictureBecomesOurOwnCopyAndGoesWithItsItem) {
    QMimeData data;
    // Width and height differ from each other and from the defaults, so swapped or wrong sizes
    // would show.
    data.setData(QStringLiteral("image/png"), pngBytes(5, 7));
    ASSERT_TRUE(f.controller->accept(data));
    ASSERT_EQ(items().size(), 1u);
    const fs::path copy = items().front().text;
    EXPECT_EQ(copy.filename(), "Picture.png");
    // The copy lies at <cache>/<drop folder>/Picture.png, so two steps up is the cache.
    EXPECT_EQ(copy.parent_path().parent_path(), f.controller->cacheFolder());
    const std::string folder = copy.parent_path().filename().string();
    // Thirty-six characters is the length of a UUID with its hyphens and without braces; the next
    // check wants it in capitals.
    EXPECT_EQ(folder.size(), 36u);
    EXPECT_EQ(folder, QString::fromStdString(folder).toUpper().toStdString());
    EXPECT_EQ(QImage(QString::fromStdString(copy.string())).size(), QSize(5, 7));

    // Removing the item deletes the copy and the drop folder it leaves empty, but not the cache
    // folder above.
    f.controller->remove(items());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(copy.parent_path()));
    EXPECT_TRUE(fs::exists(f.controller->cacheFolder()));
}

TEST_F(DropZoneIntakeTest, APictureThatCannotBeWrittenIsRefused) {
    // The cache folder is a file, so no drop folder can be made: the picture falls through to text.
    writeFile(f.controller->cacheFolder(), "in the way");
    QMimeData data;
    data.setData(QStringLiteral("image/png"), pngBytes());
    // With no text beside the picture there is nothing to fall back on, so the whole drop is
    // refused.
    EXPECT_FALSE(f.controller->accept(data));
    data.setText(QStringLiteral("alt"));
    EXPECT_TRUE(f.controller->accept(data));
    EXPECT_EQ(items(), (std::vector{ShelfItem::plainText("alt")}));
}

// What is dropped may be private: a dropped picture and a promised file are the user's alone, in
// folders of the user's alone, and what an earlier version left open in the cache is tightened
// without following the links in it.
TEST_F(DropZoneIntakeTest, DropsAreTheUsersAloneAndAnEarlierOpenCacheIsTightened) {
    // The umask takes part in the rights of each file created, so it is held for the length of the
    // test.
    const test::ScopedUmask usualMask;
    const fs::path cache = f.controller->cacheFolder();
    const fs::path earlier = writeFile(cache / "OLD" / "Picture.png", "old");
    const fs::path mine = writeFile(home() / "mine.txt");
    // Changing rights by path follows links. Tightening that did so would reach mine.txt through
    // this link and the user's folder through the next one.
    fs::create_symlink(mine, cache / "OLD" / "mine-link");
    fs::create_directory_symlink(home(), cache / "LINKED");
    // The rights are set outright, so the starting point does not depend on how the files were
    // made. The user's folder and file are included to show afterwards that they kept theirs.
    for (const fs::path& folder : {cache.parent_path(), cache, earlier.parent_path(), home()})
        fs::permissions(folder, fs::perms(0755));
    for (const fs::path& file : {earlier, mine})
        fs::permissions(file, fs::perms(0644));

    // The drop goes through the panel's own event handling. start is not called here, as it would
    // delete the earlier files being watched.
    DropZonePanel panel(*f.controller);
    panel.show();
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), pngBytes());
    // Qt sends an enter event before a drop, and the same order is kept here.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &drop);
    ASSERT_TRUE(drop.isAccepted());
    ASSERT_EQ(items().size(), 1u);
    const fs::path copy = items().front().text;
    EXPECT_EQ(test::permissionsOf(copy), 0600);
    EXPECT_EQ(test::permissionsOf(copy.parent_path()), 0700);

    // Each promise is a file name with the contents that will be written for it.
    f.simulated.filePromises.files = {{"Notes.txt", std::string("notes")}};
    QMimeData promised;
    promised.setData(host::SimulatedFilePromises::marker, "1");
    ASSERT_TRUE(f.controller->accept(promised));
    // The promised file joins the shelf through the main queue, so it has to run before the items
    // are counted.
    f.simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(items().size(), 2u);
    const fs::path notes = items().back().text;
    EXPECT_EQ(notes.filename(), "Notes.txt");
    EXPECT_EQ(test::permissionsOf(notes), 0600);
    EXPECT_EQ(test::permissionsOf(notes.parent_path()), 0700);

    for (const fs::path& folder : {cache.parent_path(), cache, earlier.parent_path()})
        EXPECT_EQ(test::permissionsOf(folder), 0700) << folder;
    EXPECT_EQ(test::permissionsOf(earlier), 0600);
    // The targets of both links keep their rights, and the link is still a link: it was neither
    // followed nor replaced.
    EXPECT_EQ(test::permissionsOf(mine), 0644);
    EXPECT_EQ(test::permissionsOf(home()), 0755);
    EXPECT_TRUE(fs::is_symlink(cache / "OLD" / "mine-link"));
}

TEST_F(DropZoneIntakeTest, PromisedFilesArriveInOneDropFolderAfterTheDropIsTaken) {
    host::SimulatedFilePromises& promises = f.simulated.filePromises;
    // A promise without contents stands for a delivery that fails.
    promises.files = {{"Notes.txt", std::string("notes")}, {"Broken.txt", std::nullopt}, {"Photo.jpg", std::string("j")}};
    QMimeData data;
    data.setData(host::SimulatedFilePromises::marker, "1");
    // Promises go before links.
    data.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    ASSERT_TRUE(f.controller->accept(data));
    // Taken at once; the files join on the main thread as they arrive, a failed one left out.
    EXPECT_TRUE(items().empty());
    f.simulated.mainQueue.runUntilIdle();
    // One entry for each promise, the failed one included, and all three name the same folder.
    ASSERT_EQ(promises.deliveredTo.size(), 3u);
    const fs::path folder = promises.deliveredTo.front();
    EXPECT_EQ(promises.deliveredTo, std::vector<fs::path>(3, folder));
    EXPECT_EQ(folder.parent_path(), f.controller->cacheFolder());
    // The two files that arrived keep the order in which they were promised.
    EXPECT_EQ(items(), (std::vector{ShelfItem::file((folder / "Notes.txt").string()),
                                    ShelfItem::file((folder / "Photo.jpg").string())}));
}

// A picture decoded and a promised file written after the drop zone is gone reach nothing.
TEST_F(DropZoneIntakeTest, WhatArrivesAfterTheControllerEndsIsDropped) {
    const fs::path picture = home() / "photo.png";
    fs::create_directories(home());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    // Adding the picture leaves its thumbnail waiting on the main queue. With the promise below,
    // two results are pending when the controller goes.
    f.controller->add({ShelfItem::file(picture.string())});
    f.simulated.filePromises.files = {{"Notes.txt", std::string("notes")}};
    QMimeData data;
    data.setData(host::SimulatedFilePromises::marker, "1");
    ASSERT_TRUE(f.controller->accept(data));

    // The file is already written at this point; only its joining the shelf is still queued.
    ASSERT_EQ(f.simulated.filePromises.deliveredTo.size(), 1u);
    const fs::path written = f.simulated.filePromises.deliveredTo.front() / "Notes.txt";
    // With rights the dragging program chose, which a shelf that takes the file tightens.
    fs::permissions(written, fs::perms(0644));

    // The queue outlives the controller, so both callbacks run without it. The rights serve as the
    // sign: a shelf that took the file would have changed 0644 to 0600.
    f.controller.reset();
    f.simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(test::permissionsOf(written), 0644) << "the gone shelf took the file";
}

TEST_F(DropZoneIntakeTest, WithoutADropFolderPromisesArePassedOverForTheLinks) {
    // A plain file stands where the cache folder should be, so no drop folder can be made.
    writeFile(f.controller->cacheFolder(), "in the way");
    f.simulated.filePromises.files = {{"Notes.txt", std::string("notes")}};
    QMimeData data;
    data.setData(host::SimulatedFilePromises::marker, "1");
    data.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    ASSERT_TRUE(f.controller->accept(data));
    f.simulated.mainQueue.runUntilIdle();
    // The promises are not even asked to deliver, as there is nowhere to write. The drop still
    // succeeds through its link.
    EXPECT_TRUE(f.simulated.filePromises.deliveredTo.empty());
    EXPECT_EQ(items(), (std::vector{ShelfItem::link("https://example.org/")}));
}

TEST_F(DropZoneIntakeTest, ForgettingDeletesOnlyOurOwnCopies) {
    const fs::path cache = f.controller->cacheFolder();
    const fs::path own = writeFile(cache / "A1" / "Picture.png");
    // Never put on the shelf itself. It shares its folder with other.png, so that deleting the one
    // must not take the other.
    const fs::path sibling = writeFile(cache / "B2" / "keep.txt");
    const fs::path sharedFolderCopy = writeFile(cache / "B2" / "other.png");
    // Reached below as <cache>/../x, a path that begins with the cache folder but leads out of it.
    const fs::path outside = writeFile(cache.parent_path() / "x");
    // One level too deep for a drop folder's own file, so it must survive although it is inside
    // the cache.
    const fs::path nested = writeFile(cache / "C3" / "inner" / "deep.txt");
    const fs::path user = writeFile(home() / "mine.txt");
    const std::vector<ShelfItem> all{
        ShelfItem::file(own.string()),
        ShelfItem::file(sharedFolderCopy.string()),
        ShelfItem::file((cache / ".." / "x").string()),
        ShelfItem::file(nested.string()),
        ShelfItem::file(user.string()),
        ShelfItem::file((cache / "A1").string()),
    };
    f.controller->add(all);
    f.controller->remove(all);
    EXPECT_TRUE(f.controller->shelf().empty());
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(own.parent_path()));
    EXPECT_FALSE(fs::exists(sharedFolderCopy));
    EXPECT_TRUE(fs::exists(sibling)); // the drop folder still holds another file, so it stays
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_TRUE(fs::exists(user));
    // The maps are keyed by path, so entries left behind would outlive their items.
    EXPECT_TRUE(f.controller->bookmarks().empty());
    EXPECT_TRUE(f.controller->thumbnails().empty());
}

TEST_F(DropZoneIntakeTest, FallingOffTheShelfForgetsTheOldest) {
    const fs::path first = writeFile(f.controller->cacheFolder() / "F0" / "Picture.png");
    f.controller->add({ShelfItem::file(first.string())});
    // The file and fifty texts make 51 items, one more than the shelf holds, so the file, the
    // oldest, falls off and "1" becomes the front.
    for (int i = 1; i <= 50; ++i)
        f.controller->add({ShelfItem::plainText(std::to_string(i))});
    EXPECT_EQ(items().size(), 50u);
    EXPECT_EQ(items().front(), ShelfItem::plainText("1"));
    // Falling off cleans up as removal does: the copy on disk and the thumbnail both go.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(f.controller->thumbnails().count(first.string()), 0u);
}

TEST_F(DropZoneIntakeTest, AddingBookmarksFilesOnceAndLoadsTheirPictures) {
    const fs::path picture = home() / "photo.png";
    fs::create_directories(home());
    QImage big(400, 200, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(QString::fromStdString(picture.string())));
    const ShelfItem item = ShelfItem::file(picture.string());
    f.controller->add({item});
    f.controller->add({item});
    // The second add names a file already on the shelf, so no second bookmark is made.
    EXPECT_EQ(f.simulated.fileBookmarks.madeCount, 1);
    ASSERT_EQ(f.controller->thumbnails().count(picture.string()), 1u);
    // An icon stands in at once, before the picture is decoded. Its key is kept as a number,
    // because the entry is replaced when the picture arrives.
    const qint64 iconKey = f.controller->thumbnails().at(picture.string()).cacheKey();
    f.simulated.mainQueue.runUntilIdle();
    const QIcon& thumbnail = f.controller->thumbnails().at(picture.string());
    EXPECT_NE(thumbnail.cacheKey(), iconKey);
    // The longer side is brought down to 128: 400 × 200 times 0.32 gives 128 × 64.
    EXPECT_EQ(thumbnail.availableSizes().value(0), QSize(128, 64));

    // A picture that arrives after its item was forgotten is dropped.
    const fs::path late = home() / "late.png";
    ASSERT_TRUE(big.save(QString::fromStdString(late.string())));
    f.controller->add({ShelfItem::file(late.string())});
    // Removed before the queue runs, so the picture is still on its way and must not bring the
    // entry back.
    f.controller->remove({ShelfItem::file(late.string())});
    f.simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(f.controller->thumbnails().count(late.string()), 0u);

    const auto lines = f.simulated.log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const auto& line) { return line.message == "added 1 item(s)"; }));
}

// A JPEG of `width` × `height` stored pixels whose EXIF orientation is `orientation` (6: the camera
// was turned a quarter clockwise, so the picture stands `height` wide).
QByteArray jpegWithOrientation(int width, int height, std::uint16_t orientation) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // An APP1 segment with a big-endian TIFF header and one IFD entry, Orientation (0x0112), SHORT.
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    // Big-endian, so the high byte goes first. A SHORT fills only the first two of the entry's
    // four value bytes, and two zeros pad the rest.
    exif.append(char(orientation >> 8)).append(char(orientation & 0xff)).append(QByteArray(2, '\0'));
    exif.append(QByteArray(4, '\0')); // no next IFD
    QByteArray segment("\xff\xe1", 2);
    // A JPEG segment's length counts its own two bytes but not the marker: 24 + 4 + 4 = 32 bytes
    // of EXIF give 34.
    const int length = static_cast<int>(exif.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    // The first two bytes are the start-of-image marker, which must stay in front. The segment
    // goes right behind it.
    return bytes.left(2) + segment + bytes.mid(2);
}

TEST_F(DropZoneIntakeTest, PicturesAreDecodedOnThePoolAndStandAsTheCameraHeldThem) {
    fs::create_directories(home());
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize shown;
    };
    // Orientation 6 swaps the sides, so 400 × 200 stands as 200 × 400 and shrinks to 64 × 128.
    // Orientation 3 is a half turn and swaps nothing. The small pictures keep their size: nothing
    // is enlarged to 128.
    const Case cases[] = {
        {"turned a quarter, small", jpegWithOrientation(40, 20, 6), QSize(20, 40)},
        {"turned a quarter, scaled down", jpegWithOrientation(400, 200, 6), QSize(64, 128)},
        {"upside down keeps its shape", jpegWithOrientation(40, 20, 3), QSize(40, 20)},
        {"no orientation", jpegWithOrientation(40, 20, 1), QSize(40, 20)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own file name, so that it is a new item with a thumbnail of its own.
        const fs::path picture =
            writeFile(home() / ("camera" + std::to_string(index++) + ".jpg"), c.bytes.toStdString());
        // The simulated executor counts the work handed to it, so a rise during add shows that
        // decoding went through it and not straight through the caller.
        const std::size_t runsBefore = f.simulated.executor.inlineRuns();
        f.controller->add({ShelfItem::file(picture.string())});
        EXPECT_GT(f.simulated.executor.inlineRuns(), runsBefore) << "decoded off the main thread";
        f.simulated.mainQueue.runUntilIdle();
        const QIcon& thumbnail = f.controller->thumbnails().at(picture.string());
        EXPECT_EQ(thumbnail.availableSizes().value(0), c.shown);
    }

    // The turned picture is turned, not only reshaped: its top row (stored left column) is red.
    QImage marked(40, 20, QImage::Format_RGB32);
    // The left 8 of 40 stored columns are red and the rest blue. After a quarter turn clockwise
    // they are the top 8 of 40 rows, which a picture that was only reshaped would not show.
    marked.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 8; ++x)
            marked.setPixelColor(x, y, Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The bytes are a JPEG despite the variable's name. Quality 100 keeps the colours near enough
    // for the limits below.
    marked.save(&buffer, "JPEG", 100);
    // Made only for its EXIF segment; the one pixel is not used.
    QByteArray withExif = jpegWithOrientation(1, 1, 6);
    // Same EXIF segment in front of the marked picture.
    const int segmentLength =
        (static_cast<unsigned char>(withExif[4]) << 8) + static_cast<unsigned char>(withExif[5]);
    // The length stands in bytes 4 and 5, after the start marker and the segment's own marker. It
    // is 34 here, so 36 bytes are copied from byte 2 on, the segment's marker included.
    const QByteArray turned = png.left(2) + withExif.mid(2, segmentLength + 2) + png.mid(2);
    const fs::path picture = writeFile(home() / "marked.jpg", turned.toStdString());
    f.controller->add({ShelfItem::file(picture.string())});
    f.simulated.mainQueue.runUntilIdle();
    // Asked for at its full size, so no further scaling mixes the rows.
    const QImage shown = f.controller->thumbnails().at(picture.string()).pixmap(QSize(20, 40)).toImage();
    ASSERT_EQ(shown.size(), QSize(20, 40));
    // Row 2 lies in the red band and row 38 far out in the blue. The limits of 200 and 60 leave
    // room for JPEG loss.
    EXPECT_GT(shown.pixelColor(10, 2).red(), 200);
    EXPECT_LT(shown.pixelColor(10, 38).red(), 60);
}

// A FIFO, a folder or a device named like a picture gets the file manager's icon and no picture:
// the shelf never reads it, so it never waits on it.
TEST_F(DropZoneIntakeTest, WhatIsNoFileGetsNoPictureAndHoldsNothingUp) {
    fs::create_directories(home());
    const fs::path fifo = home() / "f.png";
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here.
    ASSERT_TRUE(test::makeFifo(fifo));
    fs::create_directory(home() / "d.png");
    // The link leads to a device that can be read without end, so a check on the link's name or on
    // its mere existence would not be enough.
    fs::create_symlink("/dev/zero", home() / "z.png");
    const std::vector<ShelfItem> added{ShelfItem::file(fifo.string()),
                                       ShelfItem::file((home() / "d.png").string()),
                                       ShelfItem::file((home() / "z.png").string())};
    // The time limit turns a wait into a failed check. The queue runs inside it too, so work put
    // off until later is covered as well.
    const bool inTime = test::endsWithinHere(std::chrono::seconds(10),
                                             [&] {
                                                 f.controller->add(added);
                                                 f.simulated.mainQueue.runUntilIdle();
                                             },
                                             {fifo});
    EXPECT_TRUE(inTime) << "the shelf waited on what is no file";
    // All three are still shelf items, in the order given; only their pictures are withheld, and
    // each has a thumbnail entry with an icon.
    EXPECT_EQ(items(), added);
    for (const ShelfItem& item : added)
        EXPECT_EQ(f.controller->thumbnails().count(item.text), 1u) << item.text;
}

TEST_F(DropZoneIntakeTest, RefreshFollowsMovedFilesAndDropsGoneOnes) {
    const fs::path moved = writeFile(home() / "a.txt");
    const fs::path gone = writeFile(home() / "b.txt");
    const fs::path unbookmarked = writeFile(home() / "c.txt");
    // This file stays on disk, but without a bookmark it cannot be followed, and the refresh drops
    // it like the deleted one.
    f.simulated.fileBookmarks.unbookmarkable.insert(unbookmarked.string());
    f.controller->add({ShelfItem::file(moved.string()), ShelfItem::plainText("t"), ShelfItem::file(gone.string()),
                       ShelfItem::file(unbookmarked.string())});
    const fs::path target = home() / "sub" / "a-renamed.txt";
    fs::create_directories(target.parent_path());
    fs::rename(moved, target);
    // The file was really renamed above; this tells the simulated bookmarks where the old path now
    // leads.
    f.simulated.fileBookmarks.moves[moved.string()] = target.string();
    fs::remove(gone);

    f.controller->refreshFiles();
    // The moved file keeps its place in front of the text, which a refresh leaves as it is.
    EXPECT_EQ(items(), (std::vector{ShelfItem::file(target.string()), ShelfItem::plainText("t")}));
    // Bookmark and thumbnail move to the new path together. An entry left under the old one would
    // no longer belong to an item.
    EXPECT_EQ(f.controller->bookmarks().count(target.string()), 1u);
    EXPECT_EQ(f.controller->bookmarks().count(moved.string()), 0u);
    EXPECT_EQ(f.controller->thumbnails().count(target.string()), 1u);
    EXPECT_EQ(f.controller->thumbnails().count(gone.string()), 0u);
}

TEST_F(DropZoneIntakeTest, ARefreshThatEmptiesTheShelfOrdersThePanelOut) {
    const fs::path file = writeFile(home() / "only.txt");
    f.controller->add({ShelfItem::file(file.string())});
    f.controller->toggle();
    ASSERT_TRUE(f.controller->isPanelVisible());
    // Set so that the last check can tell that ordering the panel out also clears it.
    f.controller->setTargeted(true);
    fs::remove(file);
    f.controller->refreshFiles();
    EXPECT_TRUE(f.controller->shelf().empty());
    EXPECT_FALSE(f.controller->isPanelVisible());
    EXPECT_FALSE(f.controller->isTargeted());
}

TEST_F(DropZoneIntakeTest, ItemActions) {
    const fs::path file = writeFile(home() / "d" / "one.txt");
    const fs::path second = writeFile(home() / "d" / "two.txt");
    const fs::path third = writeFile(home() / "e" / "three.txt");
    const std::vector<ShelfItem> list{ShelfItem::file(file.string()), ShelfItem::link("https://example.org/x"),
                                      ShelfItem::link("not a url"), ShelfItem::plainText("words"),
                                      ShelfItem::file(second.string()), ShelfItem::file(third.string())};
    // Plain text and the link that is not a usable address are passed over without stopping the
    // rest, and the order is kept.
    f.controller->open(list);
    EXPECT_EQ(f.opened, (std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file.string())),
                                           QUrl(QStringLiteral("https://example.org/x")),
                                           QUrl::fromLocalFile(QString::fromStdString(second.string())),
                                           QUrl::fromLocalFile(QString::fromStdString(third.string()))}));
    // Only files are shown, one for each folder: one.txt and two.txt share a folder, so the first
    // stands for both, and three.txt stands for the other.
    f.controller->showInFileManager(list);
    EXPECT_EQ(f.simulated.workspace.revealedPaths, (std::vector{file.string(), third.string()}));

    f.controller->copy({ShelfItem::file(file.string()), ShelfItem::link("https://example.org/x"),
                        ShelfItem::plainText("words")});
    const auto copied = f.simulated.pasteboard.data("text/plain");
    ASSERT_TRUE(copied);
    // One line per item in list order, with a file given as its plain path and not as a file
    // address.
    EXPECT_EQ(std::string(copied->begin(), copied->end()), file.string() + "\nhttps://example.org/x\nwords");
}

TEST_F(DropZoneIntakeTest, RemovingEverythingHidesThePanel) {
    f.controller->add({ShelfItem::plainText("a"), ShelfItem::plainText("b")});
    f.controller->toggle();
    // One item is left, so the panel stays. Only the removal that empties the shelf hides it.
    f.controller->remove({ShelfItem::plainText("a")});
    EXPECT_TRUE(f.controller->isPanelVisible());
    f.controller->remove({ShelfItem::plainText("b")});
    EXPECT_FALSE(f.controller->isPanelVisible());
}

} // namespace
