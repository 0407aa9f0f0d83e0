/*
 * Checks the arithmetic and naming behind a conversion: how large the result may be and which file
 * name it gets. The size functions shrink a picture or video to a limit while keeping its shape.
 * The naming functions try the plain name first and then count upwards from 2. outputPath asks a
 * callback whether a name is taken, while reserveOutputPath lets its callback create the file and
 * reacts to the outcome.
 */
#include "CorvellaCore/QuickConvert/QuickConvert.h"

#include <gtest/gtest.h>

#include <set>

namespace corvella {
namespace {

TEST(QuickConvertTest, SizeChoicesInOrder) {
    // The 0 stands for the original size, in line with longestSide below, where a limit of 0
    // leaves 4000 as it is.
    EXPECT_EQ(QuickConvert::sizeChoices, (std::array<int, 6>{0, 3840, 2560, 1920, 1280, 800}));
}

TEST(QuickConvertTest, LongestSideNeverEnlarges) {
    struct Row {
        int width, height, limit, side;
    };
    // The limit applies to the longer side, whichever it is, and only ever shrinks. Zero and
    // negative limits mean no limit, so 500 × 700 with -5 keeps 700.
    const Row rows[] = {
        {4000, 3000, 1920, 1920}, {4000, 3000, 0, 4000},   {800, 600, 1920, 800},
        {1920, 1080, 1920, 1920}, {3000, 4000, 1280, 1280}, {500, 700, -5, 700},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QuickConvert::longestSide(row.width, row.height, row.limit), row.side)
            << row.width << "x" << row.height << " @" << row.limit;
}

TEST(QuickConvertTest, ScaledSizeKeepsTheShape) {
    EXPECT_EQ(QuickConvert::scaledSize(4000, 3000, 1920), (std::pair{1920, 1440}));
    EXPECT_EQ(QuickConvert::scaledSize(3000, 4000, 1920), (std::pair{1440, 1920}));
    EXPECT_EQ(QuickConvert::scaledSize(800, 600, 1920), (std::pair{800, 600}));
    // The short side would be 1 × 800 / 10000 = 0.08, so it is held at 1; a picture with a zero
    // side could not be encoded.
    EXPECT_EQ(QuickConvert::scaledSize(10000, 1, 800), (std::pair{800, 1}));
}

TEST(QuickConvertTest, FitInsideTheVideoBox) {
    struct Row {
        int width, height, maxWidth, maxHeight;
        std::pair<int, int> size;
    };
    // The tighter side sets the scale, and both results are made even, as video with 4:2:0 color
    // needs. For 1080 × 1920 the height gives 1080 / 1920, so the width is 607.5 and goes down to
    // 606. A box of 0 × 0 sets no limit, but 321 × 241 still becomes 320 × 240.
    const Row rows[] = {
        {3840, 2160, 1920, 1080, {1920, 1080}}, {1280, 720, 1920, 1080, {1280, 720}},
        {1080, 1920, 1920, 1080, {606, 1080}},  {4000, 3000, 1280, 720, {960, 720}},
        {321, 241, 0, 0, {320, 240}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QuickConvert::fitInside(row.width, row.height, row.maxWidth, row.maxHeight), row.size)
            << row.width << "x" << row.height;
}

TEST(QuickConvertTest, OutputPathTable) {
    struct Row {
        std::string_view source, extension;
        std::set<std::string> taken;
        std::string result;
    };
    // Only the last extension is replaced, a leading dot does not start one, and dots in folder
    // names are ignored. Converting a PNG to PNG finds the source itself in the way and yields
    // "photo 2.png", so the source is not overwritten.
    const Row rows[] = {
        {"/a/photo.png", "webp", {}, "/a/photo.webp"},
        {"/a/photo.png", "webp", {"/a/photo.webp"}, "/a/photo 2.webp"},
        {"/a/photo.png", "webp", {"/a/photo.webp", "/a/photo 2.webp"}, "/a/photo 3.webp"},
        {"/a/photo.png", "png", {"/a/photo.png"}, "/a/photo 2.png"},
        {"/a/archive.tar.gz", "jpg", {}, "/a/archive.tar.jpg"},
        {"/a/README", "png", {}, "/a/README.png"},
        {"/a/.profile", "webp", {}, "/a/.profile.webp"},
        {"/a.b/clip", "mp4", {}, "/a.b/clip.mp4"},
        {"/a/song.mp3", "m4a", {}, "/a/song.m4a"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QuickConvert::outputPath(row.source, row.extension,
                                           [&](const std::string& path) { return row.taken.contains(path); }),
                  row.result)
            << row.source;
}

TEST(QuickConvertTest, ReservingMovesOnWhenANameIsTakenMeanwhile) {
    // The first two names turn out taken only when creating; the third is made.
    std::vector<std::string> tried;
    const auto reserved = QuickConvert::reserveOutputPath("/a/photo.png", "webp", [&](const std::string& path) {
        tried.push_back(path);
        // The name was recorded just before, so the size is 1, 2 and then 3: two attempts report
        // exists and the third succeeds.
        return tried.size() < 3 ? QuickConvert::Creation::exists : QuickConvert::Creation::created;
    });
    EXPECT_EQ(reserved, "/a/photo 3.webp");
    EXPECT_EQ(tried, (std::vector<std::string>{"/a/photo.webp", "/a/photo 2.webp", "/a/photo 3.webp"}));

    // Only an existing file leads to the next name. Any other failure, such as a folder that can't
    // be written, would meet each further name as well, so it ends the search with nullopt.
    EXPECT_EQ(QuickConvert::reserveOutputPath("/ro/photo.png", "jpg",
                                              [](const std::string&) { return QuickConvert::Creation::failed; }),
              std::nullopt);
}

} // namespace
} // namespace corvella
