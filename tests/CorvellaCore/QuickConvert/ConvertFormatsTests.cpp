/*
 * Checks the fixed tables and rules around quick conversion: image formats, video presets, the
 * kind of a file, the state of the convert window and the desktop entry that offers conversion to
 * file managers. The format and preset tests walk through the enum's cases beside a table of
 * expected rows, so both must have the same length and order. The window test maps run flags and
 * file kinds to what is visible. The desktop entry tests look for whole lines in the generated
 * text and then compare the program's own entry with the installed one.
 */
#include "CorvellaCore/QuickConvert/ConvertKind.h"
#include "CorvellaCore/QuickConvert/ImageFormat.h"
#include "CorvellaCore/QuickConvert/VideoPreset.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(ImageFormatTest, TableOfFormats) {
    struct Row {
        ImageFormat format;
        std::string_view raw, extension, type;
        bool quality;
    };
    // The raw value and the file extension are separate things: JPEG is stored as "jpeg" but
    // written as "jpg". PNG is the one format here without a quality setting, being lossless.
    const Row rows[] = {
        {ImageFormat::webp, "webp", "webp", "org.webmproject.webp", true},
        {ImageFormat::avif, "avif", "avif", "public.avif", true},
        {ImageFormat::heic, "heic", "heic", "public.heic", true},
        {ImageFormat::jpeg, "jpeg", "jpg", "public.jpeg", true},
        {ImageFormat::png, "png", "png", "public.png", false},
    };
    const auto all = allCases<ImageFormat>();
    // The loop uses one index for both lists, so different lengths must stop the test before it
    // reads past the end of the rows. A newly added format fails here until it gets a row.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(all[i], row.format);
        EXPECT_EQ(toString(row.format), row.raw);
        // Text and value must convert both ways, otherwise a stored choice could not be read back.
        EXPECT_EQ(fromString<ImageFormat>(row.raw), row.format);
        EXPECT_EQ(fileExtension(row.format), row.extension);
        EXPECT_EQ(typeIdentifier(row.format), row.type);
        EXPECT_EQ(usesQuality(row.format), row.quality);
    }
}

TEST(ImageFormatTest, RawValuesAreExactAndCaseSensitive) {
    // "jpg" is refused although it is the extension of a valid format: only raw values are parsed,
    // without trimming or changing case.
    for (const std::string_view text : {"JPEG", "jpg", "Webp", "", " png"})
        EXPECT_EQ(fromString<ImageFormat>(text), std::nullopt) << text;
    for (const std::string_view text : {"h264_1080P", "MP4Copy", "audiom4a", "h264-720p"})
        EXPECT_EQ(fromString<VideoPreset>(text), std::nullopt) << text;
}

TEST(VideoPresetTest, TableOfPresets) {
    using V = VideoExportSettings::Video;
    using A = VideoExportSettings::Audio;
    struct Row {
        VideoPreset preset;
        std::string_view raw, extension;
        VideoExportSettings settings;
    };
    // The two numbers are 0 where no picture is encoded, that is for the plain copy and for audio
    // alone. The last string is separate from the file extension: audioM4A writes "m4a" files but
    // expects "ipod" there.
    const Row rows[] = {
        {VideoPreset::mp4Copy, "mp4Copy", "mp4", {V::copy, A::copy, 0, 0, "mp4"}},
        {VideoPreset::h264_1080p, "h264_1080p", "mp4", {V::h264, A::aac, 1920, 1080, "mp4"}},
        {VideoPreset::hevc_1080p, "hevc_1080p", "mp4", {V::hevc, A::aac, 1920, 1080, "mp4"}},
        {VideoPreset::h264_720p, "h264_720p", "mp4", {V::h264, A::aac, 1280, 720, "mp4"}},
        {VideoPreset::audioM4A, "audioM4A", "m4a", {V::none, A::aac, 0, 0, "ipod"}},
    };
    const auto all = allCases<VideoPreset>();
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], rows[i].preset);
        // Presets are matched by position like the formats above, so reordering the enum means
        // reordering these rows.
        EXPECT_EQ(fromString<VideoPreset>(rows[i].raw), rows[i].preset);
        EXPECT_EQ(fileExtension(rows[i].preset), rows[i].extension);
        EXPECT_EQ(exportSettings(rows[i].preset), rows[i].settings);
    }
}

TEST(ConvertKindTest, KindByNameOnly) {
    struct Row {
        std::string_view path;
        std::optional<ConvertKind> kind;
    };
    // Only the extension of the last path component counts, in either case: "/a/photo.png.d/file"
    // has none, and "photo." ends in an empty one. Audio files belong to the video kind, which is
    // also where the audio preset is found.
    const Row rows[] = {
        {"/a/photo.PNG", ConvertKind::image}, {"/a/photo.jpeg", ConvertKind::image},
        {"/a/anim.gif", ConvertKind::image},  {"/a/scan.tiff", ConvertKind::image},
        {"/a/x.heic", ConvertKind::image},    {"/a/x.avif", ConvertKind::image},
        {"/a/x.webp", ConvertKind::image},    {"/a/x.cr2", ConvertKind::image},
        {"/a/clip.mov", ConvertKind::video},  {"/a/clip.MP4", ConvertKind::video},
        {"/a/clip.3gp", ConvertKind::video},  {"/a/song.mp3", ConvertKind::video},
        {"/a/song.flac", ConvertKind::video}, {"/a/memo.m4a", ConvertKind::video},
        {"/a/doc.pdf", std::nullopt},         {"/a/notes.txt", std::nullopt},
        {"/a/README", std::nullopt},          {"/a/photo.png.d/file", std::nullopt},
        {"/a/archive.zip", std::nullopt},     {"/a/photo.", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ConvertKinds::forPath(row.path), row.kind) << row.path;
}

} // namespace
} // namespace corvella

#include "CorvellaCore/QuickConvert/ConvertWindowState.h"

namespace corvella {
namespace {

TEST(ConvertWindowStateTest, FormAndButtonsFollowTheQueue) {
    using B = ConvertWindowState::Buttons;
    struct Row {
        bool running, finished, images, videos, outputs;
        ConvertWindowState expected;
    };
    // The expected values are, in order: form, image section, video section, buttons, Convert
    // enabled, reveal. In the running row there are already outputs, yet reveal is false, because
    // it has to wait for the end of the run.
    const Row rows[] = {
        // Before a run: the form with the sections that have files, Cancel and Convert.
        {false, false, true, true, false, {true, true, true, B::cancelAndConvert, true, false}},
        {false, false, true, false, false, {true, true, false, B::cancelAndConvert, true, false}},
        {false, false, false, true, false, {true, false, true, B::cancelAndConvert, true, false}},
        // Only files of other kinds: the note alone, Convert disabled.
        {false, false, false, false, false, {true, false, false, B::cancelAndConvert, false, false}},
        // Running: no form, Stop only.
        {true, false, true, true, true, {false, false, false, B::stop, false, false}},
        // Finished: Done, and the reveal only with new files.
        {false, true, true, false, true, {false, false, false, B::done, false, true}},
        {false, true, true, true, false, {false, false, false, B::done, false, false}},
    };
    // The five flags are printed in the order of the arguments, so a failure such as 01101 can be
    // matched to its row.
    for (const Row& row : rows)
        EXPECT_EQ(ConvertWindowState::of(row.running, row.finished, row.images, row.videos, row.outputs),
                  row.expected)
            << row.running << row.finished << row.images << row.videos << row.outputs;
}

} // namespace
} // namespace corvella

#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"

namespace corvella {
namespace {

TEST(ConvertDesktopEntryTest, EntryHandsFilesToTheRunningCopy) {
    const std::string entry = ConvertDesktopEntry::text(
        "/usr/bin/corvella", {"Quick Convert", "Convert pictures"}, {"Chuyển đổi nhanh", "Chuyển đổi ảnh"});
    // rfind with position 0 can match only at the very start, so this is a prefix test: the group
    // header has to be the first line.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    // The newline in front ties the match to the start of a line. Without it a key could match the
    // tail of a longer one, as "Exec=" does in "TryExec=".
    EXPECT_NE(entry.find("\nExec=/usr/bin/corvella --convert %U\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=Quick Convert\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName[vi]=Chuyển đổi nhanh\n"), std::string::npos);
    EXPECT_NE(entry.find("\nComment=Convert pictures\n"), std::string::npos);
    EXPECT_NE(entry.find("\nComment[vi]=Chuyển đổi ảnh\n"), std::string::npos);
    // The types are sought without line anchors because they are items in a list separated by
    // semicolons. One picture, one video and one audio type stand for the three groups.
    EXPECT_NE(entry.find("image/heic;"), std::string::npos);
    EXPECT_NE(entry.find("video/quicktime;"), std::string::npos);
    EXPECT_NE(entry.find("audio/mpeg;"), std::string::npos);
    EXPECT_NE(entry.find("\nNoDisplay=true\n"), std::string::npos);

    // The program's own copy: hidden once the program is gone, and known as the program's.
    EXPECT_NE(entry.find("\nTryExec=/usr/bin/corvella\nExec="), std::string::npos);
    // The mark must be the last line, and the next test relies on that when it cuts the mark off
    // the end.
    EXPECT_TRUE(entry.ends_with("\nX-Corvella-Written=true\n"));

    EXPECT_EQ(ConvertDesktopEntry::quotedExecArgument("/opt/My Apps/corvella"), "\"/opt/My Apps/corvella\"");
    // Escaped for the Exec quoting, then again as a string value: GIO reads "/a/$x\"100%" back. A
    // path with "%" is handed to env, since GIO looks for the program before it reads "%%" as "%".
    EXPECT_EQ(ConvertDesktopEntry::quotedExecArgument("/a/$x\"100"), "\"/a/\\\\$x\\\\\"100\"");
    // The percent sign is doubled because a single one starts a field code such as %U in an Exec
    // line.
    EXPECT_EQ(ConvertDesktopEntry::quotedExecArgument("/a/$x\"100%"),
              "/usr/bin/env \"/a/\\\\$x\\\\\"100%%\"");
}

// The system's entry is the program's copy without the two lines that make it the program's own,
// and starts the program by the name the install gives it.
TEST(ConvertDesktopEntryTest, TheInstalledEntryIsTheProgramsWithoutItsOwnLines) {
    const ConvertDesktopEntry::Wording english{"Quick Convert", "Convert pictures"};
    const ConvertDesktopEntry::Wording vietnamese{"Chuyển đổi nhanh", "Chuyển đổi ảnh"};
    // The second path contains a space, so the comparison also covers a program that has to be
    // quoted in Exec.
    for (const std::string program : {"corvella", "/opt/My Apps/corvella"}) {
        const std::string installed = ConvertDesktopEntry::installedText(program, english, vietnamese);
        std::string own = ConvertDesktopEntry::text(program, english, vietnamese);
        // TryExec holds the bare path, without the quotes that Exec needs, even when the path
        // contains a space.
        const std::string tryExec = "TryExec=" + program + "\n";
        // The test must stop if the line is absent, since erasing at npos would throw
        // std::out_of_range.
        ASSERT_NE(own.find(tryExec), std::string::npos) << own;
        own.erase(own.find(tryExec), tryExec.size());
        const std::string mark = "X-Corvella-Written=true\n";
        ASSERT_TRUE(own.ends_with(mark)) << own;
        own.erase(own.size() - mark.size());
        // With both lines removed the texts must be identical, so a key added to one entry but not
        // to the other is caught here.
        EXPECT_EQ(installed, own) << program;
        EXPECT_NE(installed.find("\nExec=" + ConvertDesktopEntry::quotedExecArgument(program) + " --convert %U\n"),
                  std::string::npos)
            << installed;
    }
}

} // namespace
} // namespace corvella
