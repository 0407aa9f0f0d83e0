/*
 * Converts real pictures and videos in a temporary folder and checks the new file's name and
 * content, or the failure and what is left in the folder. Helpers write a source with known
 * pixels, metadata or colour profile, and the result is read back through Qt, exiv2, libwebp,
 * libavformat or the codec. A conversion returns a value or a failure: converted() unwraps
 * expected successes, failureOf() expected failures. New files go beside their source and step
 * aside for a taken name, so the order of conversions within a test decides the names it expects.
 */
#include "CorvellaApp/QuickConvert/QuickConverter.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCodecs/FfmpegVideoExport.h"
#include "CorvellaCodecs/LinuxImageCodec.h"
#include "tests/CorvellaCodecs/MediaFixtures.h"
#include "tests/support/FileModes.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <exiv2/exiv2.hpp>
#include <lcms2.h>
#include <webp/decode.h>
#include <webp/demux.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using QuickConverter::Failure;
using QuickConverter::ImageOptions;

// The failure a conversion ends with.
template <typename Call>
Failure failureOf(Call&& call) {
    // Runs the conversion once, right here, so whatever it leaves in the folder can be checked
    // straight afterwards.
    const auto result = call();
    if (!result)
        return result.kind();
    // The value returned after this only fills the return type. A test that expects cancelled
    // still fails on an unwanted success, because the failure is recorded here.
    ADD_FAILURE() << "no failure";
    return Failure::cancelled;
}

// The path of the file a conversion that should succeed made; empty, and the test failing, otherwise.
std::string converted(QuickConverter::Converted<std::string> result) {
    if (result)
        return std::move(*result);
    // Does not end the test: the caller goes on with an empty path, so its later checks may fail
    // as well.
    ADD_FAILURE() << "the conversion failed: " << result.text();
    return {};
}

// Gives bare names, without looking into subfolders. A directory is listed in no fixed order,
// which the set evens out; hidden files are listed too, so a forgotten temporary file would show.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The format is named rather than taken from the extension. A failed ASSERT leaves this helper
// alone, not the test that called it, though the test is still marked as failed.
void writePicture(const fs::path& path, const QImage& image, const char* format) {
    QImageWriter writer(QString::fromStdString(path.string()), format);
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

// A photo stored sideways: 40 × 20 pixels, left half red, with orientation 6 (turn right to
// view), camera details and a location.
void writeSidewaysPhoto(const fs::path& path) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    writePicture(path, image, "jpeg");
    // The picture is written by Qt first, since exiv2 edits an existing file. Reading the metadata
    // before changing it matters because writeMetadata() writes back the whole set held in memory.
    auto file = Exiv2::ImageFactory::open(path.string());
    file->readMetadata();
    Exiv2::ExifData& exif = file->exifData();
    // The type of the value decides how the tag is stored; orientation is a 16-bit number in Exif.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.Make"] = std::string("Corvella Test Camera");
    exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
    // Three fractions for degrees, minutes and seconds: 48° 51′ 0″, north by the reference set
    // just above.
    exif["Exif.GPSInfo.GPSLatitude"] = std::string("48/1 51/1 0/1");
    file->writeMetadata();
}

// Returns a copy of the data, as the image object that owns it ends with this function.
Exiv2::ExifData exifOf(const fs::path& path) {
    auto file = Exiv2::ImageFactory::open(path.string());
    file->readMetadata();
    return file->exifData();
}

// GoogleTest builds the fixture anew for each test, so each starts with its own folder and no
// output name of an earlier test is in the way.
class QuickConverterImageTest : public ::testing::Test {
protected:
    test::TemporaryDirectory folder;
    LinuxImageCodec codec;
};

TEST_F(QuickConverterImageTest, TransparentAreasBecomeWhiteInJpeg) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The right half becomes opaque black; the left stays transparent.
    for (int x = 4; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
    writePicture(folder.file("logo.png"), image, "png");

    // The options are, in order, the format, the longest side in pixels (0 leaves the size alone),
    // the quality and whether to keep the metadata.
    const std::string out = converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                                   folder.file("logo.png").string(),
                                                                   {ImageFormat::jpeg, 0, 95, false}, codec));
    EXPECT_EQ(out, folder.file("logo.jpg").string());
    QImage written(QString::fromStdString(out));
    ASSERT_FALSE(written.isNull());
    EXPECT_FALSE(written.hasAlphaChannel());
    // Column 1 lies in the transparent half and column 6 in the black one. Qt::transparent is
    // black with no opacity, so dropping the alpha without blending onto white would give a red
    // near 0 here, not 245 or more. The margins allow for JPEG loss.
    EXPECT_GE(qRed(written.pixel(1, 4)), 245);
    EXPECT_GE(qBlue(written.pixel(1, 4)), 245);
    EXPECT_LE(qRed(written.pixel(6, 4)), 10);
}

TEST_F(QuickConverterImageTest, OrientationIsAppliedAndMetadataKeptOrDropped) {
    writeSidewaysPhoto(folder.file("photo.jpg"));

    const fs::path kept = converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                                 folder.file("photo.jpg").string(),
                                                                 {ImageFormat::jpeg, 0, 90, true}, codec));
    // The source already holds photo.jpg, so the new file becomes "photo 2.jpg" and the source
    // stays.
    EXPECT_EQ(kept, folder.file("photo 2.jpg"));
    QImageReader plain(QString::fromStdString(kept.string()));
    // The pixels have to be read as they are stored. With the transform on, a file that was not
    // turned but still carried its orientation tag would look upright as well.
    plain.setAutoTransform(false);
    const QImage upright = plain.read();
    ASSERT_EQ(upright.size(), QSize(20, 40)); // turned upright in the pixels
    EXPECT_GT(qRed(upright.pixel(10, 5)), 200); // the red half is on top after the turn
    EXPECT_GT(qBlue(upright.pixel(10, 35)), 200);
    const Exiv2::ExifData exif = exifOf(kept);
    // The pixels are already turned, so a tag left behind would make viewers turn the picture a
    // second time. The location and the camera, which do not describe the pixels, must remain.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")), exif.end());
    EXPECT_NE(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")), exif.end());
    EXPECT_NE(exif.findKey(Exiv2::ExifKey("Exif.Image.Make")), exif.end());

    const fs::path dropped = converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                                    folder.file("photo.jpg").string(),
                                                                    {ImageFormat::png, 0, 90, false}, codec));
    EXPECT_EQ(dropped, folder.file("photo.png"));
    // Without the wish to keep details none are left, yet the picture is still upright: the turn
    // does not depend on that choice.
    EXPECT_TRUE(exifOf(dropped).empty());
    EXPECT_EQ(QImage(QString::fromStdString(dropped.string())).size(), QSize(20, 40));

    // WebP carries no details even when they are asked for.
    const fs::path webp = converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                                 folder.file("photo.jpg").string(),
                                                                 {ImageFormat::webp, 0, 85, true}, codec));
    // Searches the raw bytes. A WebP file is a RIFF container that keeps camera details in a chunk
    // named EXIF, so the absence of those letters shows that no such chunk was written.
    std::ifstream file(webp, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.find("EXIF"), std::string::npos);
    EXPECT_EQ(QImage(QString::fromStdString(webp.string())).size(), QSize(20, 40));
}

TEST_F(QuickConverterImageTest, ResizeNeverEnlargesAndPngKeepsItsSource) {
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    writePicture(folder.file("big.png"), big, "png");
    const fs::path small = converted(
        QuickConverter::convertImage(test::simulatedHost().fileOperations, folder.file("big.png").string(),
                                     {ImageFormat::png, 1920, 85, false}, codec));
    EXPECT_EQ(small, folder.file("big 2.png"));
    // The longer side comes down to the limit and the other follows: 3000 × 1920 / 4000 = 1440.
    // The source keeps its name although source and result are both PNG, so the new file is
    // numbered.
    EXPECT_EQ(QImageReader(QString::fromStdString(small.string())).size(), QSize(1920, 1440));

    QImage little(80, 60, QImage::Format_RGB32);
    little.fill(Qt::gray);
    writePicture(folder.file("little.png"), little, "png");
    const fs::path same = converted(
        QuickConverter::convertImage(test::simulatedHost().fileOperations, folder.file("little.png").string(),
                                     {ImageFormat::jpeg, 1920, 85, false}, codec));
    // Both sides are below 1920 already, so the limit changes nothing.
    EXPECT_EQ(QImageReader(QString::fromStdString(same.string())).size(), QSize(80, 60));
}

TEST_F(QuickConverterImageTest, HeifFormatsAndWebPAreWrittenAndReadBack) {
    QImage image(32, 24, QImage::Format_ARGB32);
    image.fill(qRgba(200, 30, 30, 255));
    writePicture(folder.file("red.png"), image, "png");
    for (const ImageFormat format : {ImageFormat::heic, ImageFormat::avif, ImageFormat::webp}) {
        const std::string out = converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                                       folder.file("red.png").string(),
                                                                       {format, 0, 80, true}, codec));
        EXPECT_EQ(fs::path(out).extension().string(), "." + std::string(fileExtension(format)));
        EXPECT_EQ(codec.pixelSize(out), QSize(32, 24)) << out;
        // A side of 32 is the picture's own longer side, so the thumbnail is not reduced and (16,
        // 12) is its middle. The bounds are wide because these formats lose some colour: red 200
        // has to stay above 150, green 30 below 80.
        const auto decoded = codec.thumbnail(out, 32);
        ASSERT_TRUE(decoded) << out;
        const QRgb middle = decoded->pixel(16, 12);
        EXPECT_GT(qRed(middle), 150) << out;
        EXPECT_LT(qGreen(middle), 80) << out;
        // A HEIF file converts onwards, too.
        if (format != ImageFormat::webp) {
            // The limit of 16 makes this conversion scale as well as decode. Its success alone is
            // checked, not its pixels.
            EXPECT_TRUE(QuickConverter::convertImage(test::simulatedHost().fileOperations, out,
                                                     {ImageFormat::jpeg, 16, 80, true}, codec)
                            .ok());
        }
    }
}

TEST_F(QuickConverterImageTest, WebPKeepsTheColoursAndAlphaOfEveryDecodedLayout) {
    const QRgb red = qRgba(200, 30, 30, 255), blue = qRgba(30, 60, 200, 255);
    // One row for each pixel layout a source may decode to: colour without alpha, 8-bit grey, 16
    // bits a channel, real transparency, and an alpha format whose pixels are all opaque. A wrong
    // channel order or stride for one layout would show in that row.
    struct Case {
        const char* name;
        QImage::Format format;
        const char* writer;
        QRgb left, right; // the colours of the two halves, alpha included
    };
    const Case cases[] = {
        {"photo.jpg", QImage::Format_RGB32, "jpeg", red, blue},
        {"grey.png", QImage::Format_Grayscale8, "png", qRgba(90, 90, 90, 255), qRgba(220, 220, 220, 255)},
        {"deep.png", QImage::Format_RGBA64, "png", red, blue},
        {"cutout.png", QImage::Format_ARGB32, "png", qRgba(0, 0, 0, 0), qRgba(30, 200, 60, 128)},
        {"sticker.png", QImage::Format_ARGB32, "png", red, qRgba(30, 60, 200, 255)},
    };
    for (const Case& c : cases) {
        // Painted in 32 bits and converted afterwards, so one loop serves every layout.
        QImage image(32, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                image.setPixel(x, y, x < 16 ? c.left : c.right);
        writePicture(folder.file(c.name), image.convertToFormat(c.format), c.writer);

        const std::string out = converted(
            QuickConverter::convertImage(test::simulatedHost().fileOperations, folder.file(c.name).string(),
                                         {ImageFormat::webp, 0, 90, false}, codec));
        std::ifstream file(out, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
        int width = 0, height = 0;
        // Decoded by libwebp itself, not by the codec under test, so that a mistake made alike in
        // writing and reading cannot cancel itself out. The result is four bytes a pixel: red,
        // green, blue, alpha.
        std::uint8_t* decoded = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
        ASSERT_NE(decoded, nullptr) << c.name;
        ASSERT_EQ(QSize(width, height), QSize(32, 16)) << c.name;
        // Columns 4 and 27 are well away from the border at 16, where lossy compression mixes the
        // two colours.
        for (const auto& [x, expected] : {std::pair{4, c.left}, std::pair{27, c.right}}) {
            // Row 8 of a picture 32 pixels wide: for column 27 that is (8 × 32 + 27) × 4 = byte
            // 1132.
            const std::uint8_t* pixel = decoded + (8 * 32 + x) * 4;
            // Alpha has to come back exactly, while the colours may be off by 12. Where alpha is 0
            // the colour cannot be seen, so it is not compared.
            EXPECT_EQ(pixel[3], qAlpha(expected)) << c.name << " x " << x;
            if (qAlpha(expected) == 0)
                continue;
            EXPECT_NEAR(pixel[0], qRed(expected), 12) << c.name << " x " << x;
            EXPECT_NEAR(pixel[1], qGreen(expected), 12) << c.name << " x " << x;
            EXPECT_NEAR(pixel[2], qBlue(expected), 12) << c.name << " x " << x;
        }
        // The buffer was allocated by libwebp and has to be released by it.
        WebPFree(decoded);
    }
}

// An ICC profile made with lcms2, as bytes.
QByteArray profileBytes(cmsHPROFILE profile) {
    // Asked without a buffer, lcms2 reports the size needed; the second call fills a buffer of
    // that size. The profile is closed here, so callers hand it over and must not use it again.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Grey stored as linear light, which sRGB encodes brighter.
QByteArray linearGreyProfile() {
    // With a gamma of 1 the stored number is the light itself. A stored 128 is 0.502 of full
    // light, which sRGB writes as 1.055 × 0.502^(1/2.4) − 0.055 = 0.737, or 188: the value the
    // profile test expects.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    const QByteArray bytes = profileBytes(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    // The profile took its own copy of the curve, so this one is still ours to free.
    cmsFreeToneCurve(linear);
    return bytes;
}

// sRGB with its red and green primaries swapped: a stored red is a green to the eye.
QByteArray swappedPrimariesProfile() {
    // The sRGB curve for lcms2's parametric type 4: exponent, scale, offset, slope of the straight
    // part near black, and the point where the two parts meet.
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    // The three channels share one curve, which is why a single free is enough.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    // Listed as red, green, blue. The first entry holds the place of sRGB's green and the second
    // that of its red; blue is where it belongs.
    const cmsCIExyYTRIPLE primaries{{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
    const QByteArray bytes = profileBytes(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

// The same swap as a table from RGB to Lab rather than a matrix, as many camera and scanner
// profiles are made; the image decoder does not read such profiles.
QByteArray swappedTableProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Answers, while the table is being filled, which Lab colour an ordinary sRGB value stands
    // for.
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_PERCEPTUAL, 0);
    // 17 grid points along each of three inputs, 4913 nodes in all, with three outputs each. No
    // values are given, as the sampler below sets them.
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
    cmsStageSampleCLut16bit(
        table,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* transform) -> cmsInt32Number {
            // Called once for each node with its RGB. Exchanging the first two channels before the
            // lookup gives the node for pure red the Lab colour of green. The transform arrives
            // through the untyped pointer because a C callback cannot capture it, and a result of
            // 0 would end the sampling.
            const cmsUInt16Number swapped[3] = {in[1], in[0], in[2]};
            cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), swapped, out, 1);
            return 1;
        },
        toLab, 0);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    // The pipeline owns the stage from here on, so table is not freed by itself further down.
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // The tag that leads from device colours to the connection space. No matrix or curve tags are
    // written, so a reader that handles nothing else cannot use this profile.
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "swapped table");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    const QByteArray bytes = profileBytes(profile);

    // profileBytes() has already closed the profile; the objects below still belong to this
    // function. The transform is deleted after the table has been sampled through it.
    cmsMLUfree(description);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return bytes;
}

// Rewrites a finished picture in place, so it has to run after writePicture(). The metadata is
// read first so that the rest of it is written back unchanged.
void embedProfile(const fs::path& path, const QByteArray& icc) {
    auto file = Exiv2::ImageFactory::open(path.string());
    file->readMetadata();
    Exiv2::DataBuf buffer(reinterpret_cast<const Exiv2::byte*>(icc.constData()), static_cast<long>(icc.size()));
#if EXIV2_TEST_VERSION(0, 28, 0)
    file->setIccProfile(std::move(buffer)); // exiv2 0.28 takes the buffer over
#else
    file->setIccProfile(buffer);
#endif
    file->writeMetadata();
}

TEST_F(QuickConverterImageTest, EmbeddedColourProfilesAreTurnedIntoSRGB) {
    // stored is the number put into the file, seen what that number looks like under the profile.
    // The two differ widely in each row, so a conversion that ignored the profile would fail: it
    // would leave red at 200 where 0 is expected. The tolerance grows with JPEG loss and with the
    // coarser table.
    struct Case {
        const char* name;
        QImage::Format format;
        const char* writer;
        QByteArray profile;
        QRgb stored;
        QRgb seen; // in sRGB
        int tolerance;
    };
    const Case cases[] = {
        // A grey profile, which the image decoder does not read.
        {"linear.jpg", QImage::Format_Grayscale8, "jpeg", linearGreyProfile(), qRgb(128, 128, 128),
         qRgb(188, 188, 188), 4},
        {"swapped.png", QImage::Format_RGB32, "png", swappedPrimariesProfile(), qRgb(200, 0, 0), qRgb(0, 200, 0), 12},
        {"swapped.jpg", QImage::Format_RGB32, "jpeg", swappedPrimariesProfile(), qRgb(200, 0, 0), qRgb(0, 200, 0),
         16},
        {"table.jpg", QImage::Format_RGB32, "jpeg", swappedTableProfile(), qRgb(200, 0, 0), qRgb(0, 200, 0), 20},
    };
    for (const Case& c : cases) {
        QImage image(16, 16, QImage::Format_RGB32);
        // Filled in 32 bits before the change of layout; the grey row then keeps 128, as its three
        // channels are equal.
        image.fill(c.stored);
        image.convertTo(c.format);
        // The PNG writer stores the picture's own profile; JPEGs get theirs afterwards.
        if (std::string_view(c.writer) == "png")
            image.setColorSpace(QColorSpace::fromIccProfile(c.profile));
        writePicture(folder.file(c.name), image, c.writer);
        if (std::string_view(c.writer) == "jpeg")
            embedProfile(folder.file(c.name), c.profile);

        for (const ImageFormat format : {ImageFormat::png, ImageFormat::webp}) {
            // The returned path is used, not a name worked out here: swapped.png and swapped.jpg
            // share a stem, so their results compete for the same names.
            const std::string out = converted(
                QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                             folder.file(c.name).string(), {format, 0, 95, false}, codec));
            const QImage written(QString::fromStdString(out));
            ASSERT_FALSE(written.isNull()) << out;
            // pixel() gives the stored numbers without applying any profile, so it is the numbers
            // themselves that must have become sRGB.
            const QRgb pixel = written.pixel(8, 8);
            EXPECT_NEAR(qRed(pixel), qRed(c.seen), c.tolerance) << out;
            EXPECT_NEAR(qGreen(pixel), qGreen(c.seen), c.tolerance) << out;
            EXPECT_NEAR(qBlue(pixel), qBlue(c.seen), c.tolerance) << out;
        }
    }
}

TEST_F(QuickConverterImageTest, BadInputFailsCleanly) {
    // The name says PNG but the content does not; the empty options take their default values.
    folder.write("x.png", "this is text, not a picture");
    EXPECT_EQ(failureOf([&] {
                  return QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                      folder.file("x.png").string(), {}, codec);
              }),
              Failure::unreadable);

    // A truncated picture.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    writePicture(folder.file("whole.png"), image, "png");
    fs::copy_file(folder.file("whole.png"), folder.file("cut.png"));
    // 60 bytes keep the 8-byte signature and the 25-byte header chunk, so the size can still be
    // read, but not the pixel data. It is the decoding that has to fail.
    fs::resize_file(folder.file("cut.png"), 60);
    EXPECT_EQ(failureOf([&] {
                  return QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                      folder.file("cut.png").string(), {}, codec);
              }),
              Failure::unreadable);

    // A header that claims 60,000 × 60,000 pixels is refused before anything is allocated.
    const auto chunk = [](const std::string& type, const std::string& data) {
        // A PNG chunk is its length, type, data and checksum. The checksum covers the type and the
        // data but not the length, hence the separate body.
        const std::string body = type + data;
        std::uint32_t crc = 0xffffffffu;
        for (const char c : body) {
            crc ^= static_cast<std::uint8_t>(c);
            // CRC-32 bit by bit. 0 − (crc & 1) is all ones when the lowest bit is set and 0
            // otherwise, so the polynomial is mixed in just for a set bit.
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xffffffffu;
        // PNG numbers are stored with the highest byte first: 60000 is written as 00 00 ea 60.
        const auto big = [](std::uint32_t value) {
            return std::string{static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xff),
                               static_cast<char>((value >> 8) & 0xff), static_cast<char>(value & 0xff)};
        };
        return big(static_cast<std::uint32_t>(data.size())) + body + big(crc);
    };
    // The lengths 8, 13 and 9 are given because the data holds zero bytes, at which a plain C
    // string would end. The header claims 60,000 each way at 8 bits a channel with alpha, which
    // decoded would be 60,000 × 60,000 × 4 bytes, or 14.4 GB.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) +
                            chunk("IHDR", std::string("\x00\x00\xea\x60\x00\x00\xea\x60\x08\x06\x00\x00\x00", 13)) +
                            chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", "");
    folder.write("huge.png", png);
    // Makes sure the header is well formed and its size understood. Otherwise the refusal below
    // might come from a broken file and say nothing about the size.
    ASSERT_EQ(codec.pixelSize(folder.file("huge.png").string()), QSize(60000, 60000));
    EXPECT_EQ(failureOf([&] {
                  return QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                      folder.file("huge.png").string(), {}, codec);
              }),
              Failure::unreadable);

    // The sources alone are left: none of the three failures made a file, not even a temporary
    // one.
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"cut.png", "huge.png", "whole.png", "x.png"}));
}

// The text a conversion fails with, or empty when it succeeds.
template <typename Call>
QString failureText(Call&& call) {
    // Takes the text from the whole failure, not from its kind, so a message the exporter supplied
    // comes through. Unlike failureOf(), a success is not reported here; the empty text then fails
    // the caller's comparison.
    const auto result = call();
    if (!result)
        return QuickConverter::text(result.failure());
    return {};
}

// What stands in a folder as a picture or a video but is no file to read, and regular files that
// hold nothing: each fails at once with its text, and nothing is made beside it.
struct NoPicture {
    // The name without its extension, which the tests add; it has to match a file made by
    // makeNoFiles().
    const char* name;
    QString text;
};

// Makes one entry for each row of noFileCases(), under the same names, so the two functions have
// to be changed together.
void makeNoFiles(const test::TemporaryDirectory& folder, const std::string& extension) {
    ASSERT_TRUE(test::makeFifo(folder.file("fifo." + extension)));
    fs::create_directory(folder.file("folder." + extension));
    ASSERT_TRUE(test::makeSocket(folder.file("socket." + extension)));
    // The device is reached through a link, which also covers a link whose target is no regular
    // file.
    fs::create_symlink("/dev/null", folder.file("device." + extension));
    folder.write("empty." + extension, "");
    // 10 shifted by 30 is 10 GiB in size, but as a hole it takes next to no disk space. Reading it
    // to the end would be slow, so it has to be turned down early.
    ASSERT_TRUE(test::makeSparse(folder.file("sparse." + extension), std::uintmax_t(10) << 30));
}

// The first four are not regular files and are refused by name, the device under the link's name
// and not as /dev/null. The last two are regular files, so they fail as unreadable instead.
std::vector<NoPicture> noFileCases(const std::string& extension) {
    const auto name = [&extension](const char* stem) {
        return QString::fromStdString(stem + ("." + extension));
    };
    return {
        {"fifo", name("fifo") + " isn't a file Corvella can open."},
        {"folder", name("folder") + " isn't a file Corvella can open."},
        {"socket", name("socket") + " isn't a file Corvella can open."},
        {"device", name("device") + " isn't a file Corvella can open."},
        {"empty", "Couldn't read this file."},
        {"sparse", "Couldn't read this file."},
    };
}

TEST_F(QuickConverterImageTest, WhatIsNoFileFailsAtOnceWithoutWaitingOnIt) {
    makeNoFiles(folder, "png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    writePicture(folder.file("photo.png"), image, "png");
    fs::create_symlink("photo.png", folder.file("link.png"));
    // Taken once everything is in place, so any later difference was made by a conversion.
    const std::set<std::string> before = filesIn(folder.path());
    for (const NoPicture& c : noFileCases("png")) {
        SCOPED_TRACE(c.name);
        const std::string source = folder.file(c.name + std::string(".png")).string();
        for (const ImageFormat format : {ImageFormat::webp, ImageFormat::jpeg}) {
            // Opening a FIFO for reading waits until someone opens it for writing. The time limit
            // turns such a wait into a failed check where it would otherwise hang the whole run.
            const bool inTime = test::endsWithin(std::chrono::seconds(20),
                                                 [&] {
                                                     EXPECT_EQ(failureText([&] {
                                                                   return QuickConverter::convertImage(
                                                                       test::simulatedHost().fileOperations,
                                                                       source, {format}, codec);
                                                               }),
                                                               c.text);
                                                 },
                                                 {folder.file("fifo.png")});
            EXPECT_TRUE(inTime) << "the conversion waited on what is no file";
        }
    }
    EXPECT_EQ(filesIn(folder.path()), before);
    // A link to a picture is as good as the picture; the new file goes beside the link.
    EXPECT_EQ(
        converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                               folder.file("link.png").string(), {ImageFormat::jpeg}, codec)),
        folder.file("link.jpg").string());
    // Switched after the checks above, because they compare English texts.
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    EXPECT_EQ(QuickConverter::description(Failure::notAFile, "fifo.png"),
              "fifo.png không phải là tệp mà Corvella có thể mở.");
}

// A picture or a video whose permissions keep the user out is named as such, with the cause, not
// as a file that could not be read; nothing is made beside it.
TEST_F(QuickConverterImageTest, ASourceTheUserMayNotReadSaysWhy) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    writePicture(folder.file("locked.png"), image, "png");
    // The content is no video either. The permission has to be noticed before the content is
    // judged, or the answer would be that the file is unreadable.
    folder.write("locked.mp4", "not read anyway");
    fs::permissions(folder.file("locked.png"), fs::perms::none);
    fs::permissions(folder.file("locked.mp4"), fs::perms::none);
    const std::set<std::string> before = filesIn(folder.path());
    // The superuser may open files whatever their mode says. If that cannot be changed for this
    // test, the two files are readable and the expected failures cannot occur, so the test is
    // skipped.
    const test::ScopedPermissionChecks checks;
    if (!checks.binding())
        GTEST_SKIP() << "permissions cannot be made to bind this superuser";
    FfmpegVideoExport exporter;
    EXPECT_EQ(failureText([&] {
                  return QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                      folder.file("locked.png").string(), {ImageFormat::jpeg},
                                                      codec);
              }),
              "Corvella may not read locked.png: its permissions don't let you open it.");
    EXPECT_EQ(failureText([&] {
                  return QuickConverter::convertVideo(
                      test::simulatedHost().fileOperations, test::simulatedHost().executor,
                      folder.file("locked.mp4").string(), VideoPreset::mp4Copy, {}, {},
                      exporter);
              }),
              "Corvella may not read locked.mp4: its permissions don't let you open it.");
    EXPECT_EQ(filesIn(folder.path()), before);
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    EXPECT_EQ(QuickConverter::description(Failure::notPermitted, "locked.png"),
              "Corvella không được phép đọc locked.png: quyền của tệp không cho bạn mở nó.");
}

// The codec reads the picture that was checked: a FIFO put in its place while the codec is at work
// is never opened.
TEST_F(QuickConverterImageTest, ACodecNeverReadsWhatTakesThePicturesPlace) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const fs::path photo = folder.file("photo.png");
    writePicture(photo, image, "png");
    // Passes every call on to the real codec, but notes the paths it is given for reading and
    // exchanges the picture during the first of them. That falls between the converter's check of
    // the source and the codec's reading of it.
    struct SwappingCodec final : ImageCodec {
        ImageCodec& real;
        fs::path photo;
        std::vector<std::string> paths;
        SwappingCodec(ImageCodec& codec, fs::path picture) : real(codec), photo(std::move(picture)) {}
        std::optional<QSize> pixelSize(const std::string& path) override {
            // The picture is swapped for a FIFO before anything reads it.
            const fs::path fifo = photo.parent_path() / "swap";
            // The FIFO is made under another name and then renamed, so it takes over the picture's
            // name complete. The picture itself lives on as moved.png.
            EXPECT_TRUE(test::makeFifo(fifo));
            fs::rename(photo, photo.parent_path() / "moved.png");
            fs::rename(fifo, photo);
            paths.push_back(path);
            // The original name now leads to the FIFO. This call therefore returns the picture's
            // size only if the given path still leads to the file that was checked.
            return real.pixelSize(path);
        }
        std::optional<QImage> thumbnail(const std::string& path, int side) override {
            paths.push_back(path);
            return real.thumbnail(path, side);
        }
        std::optional<ImageMetadata> metadata(const std::string& path) override {
            return real.metadata(path);
        }
        bool write(const std::string& path, ImageFormat format, const QImage& picture,
                   std::optional<int> quality, const ImageMetadata* metadata) override {
            return real.write(path, format, picture, quality, metadata);
        }
    } swapping(codec, photo);
    std::string made;
    // If the codec did open the FIFO it would wait for a writer, so the conversion runs under a
    // time limit.
    const bool inTime = test::endsWithin(
        std::chrono::seconds(20),
        [&] {
            made = converted(QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                          photo.string(), {ImageFormat::png}, swapping));
        },
        {photo});
    ASSERT_TRUE(inTime) << "the codec opened the FIFO";
    // Blue shows that the pixels came from the original picture and not from whatever bears its
    // name now.
    EXPECT_EQ(QImage(QString::fromStdString(made)).pixel(4, 4), QColor(Qt::blue).rgb());
    // One path from pixelSize() and one from thumbnail(): calls of metadata() are not noted. The
    // first must differ from the picture's own name, which by then belonged to the FIFO.
    ASSERT_EQ(swapping.paths.size(), 2u);
    EXPECT_NE(swapping.paths[0], photo.string());
}

TEST_F(QuickConverterImageTest, UnwritableFolderLeavesNothing) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A name that leaves no room for the new extension cannot be written beside it.
    const std::string longName(251, 'a');
    // 251 letters and ".png" make 255 bytes, the longest file name common Linux file systems
    // accept. With ".webp" it would be 256, so the source can be created but its result cannot.
    writePicture(folder.file(longName + ".png"), image, "png");
    EXPECT_EQ(failureOf([&] {
                  return QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                      folder.file(longName + ".png").string(),
                                                      {ImageFormat::webp}, codec);
              }),
              Failure::unwritable);
    EXPECT_EQ(filesIn(folder.path()).size(), 1u);

    if (geteuid() != 0) { // the superuser writes into read-only folders
        const fs::path readOnly = folder.file("ro");
        fs::create_directory(readOnly);
        writePicture(readOnly / "photo.png", image, "png");
        ::chmod(readOnly.c_str(), 0555);
        // The folder gets its write permission back after this loop; without it the picture inside
        // could not be deleted with the rest of the temporary folder.
        for (const ImageFormat format : {ImageFormat::webp, ImageFormat::jpeg})
            EXPECT_EQ(failureOf([&] {
                          return QuickConverter::convertImage(test::simulatedHost().fileOperations,
                                                              (readOnly / "photo.png").string(), {format},
                                                              codec);
                      }),
                      Failure::unwritable);
        ::chmod(readOnly.c_str(), 0755);
        EXPECT_EQ(filesIn(readOnly), (std::set<std::string>{"photo.png"}));
    }
}

TEST_F(QuickConverterImageTest, ConversionsRacingForOneNameNeverReplaceEachOther) {
    QImage image(16, 16, QImage::Format_RGB32);
    for (const auto& [name, color] : {std::pair{"photo.png", Qt::red}, std::pair{"photo.bmp", Qt::blue}}) {
        image.fill(color);
        writePicture(folder.file(name), image, name[7] == 'p' ? "png" : "bmp");
    }
    // Guards outputs alone. The conversions themselves run outside the lock, as they are meant to
    // overlap.
    std::mutex mutex;
    std::vector<std::string> outputs;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Odd numbers take the red source and even ones the blue. The first four threads want
            // JPEG and the last four PNG, and the sources share a stem, so each extension is
            // fought over by four threads, two of each colour.
            const fs::path source = folder.file(i % 2 ? "photo.png" : "photo.bmp");
            const std::string out = converted(QuickConverter::convertImage(
                test::simulatedHost().fileOperations, source.string(),
                {i < 4 ? ImageFormat::jpeg : ImageFormat::png, 0, 85, false}, codec));
            std::lock_guard lock(mutex);
            outputs.push_back(out);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Eight different paths mean that no two conversions settled on the same name.
    EXPECT_EQ(std::set<std::string>(outputs.begin(), outputs.end()).size(), 8u);
    // Every new file is whole and has the colour of its own source.
    int red = 0;
    for (const std::string& out : outputs) {
        const QImage written(QString::fromStdString(out));
        ASSERT_FALSE(written.isNull()) << out;
        // Separates red from blue with ample room for JPEG loss. Four of the eight threads had the
        // red source, so any other count means a file holds someone else's picture.
        red += qRed(written.pixel(8, 8)) > 200 ? 1 : 0;
    }
    EXPECT_EQ(red, 4);
}

// The exporter as a test scripts it.
class ScriptedExport final : public VideoExport {
public:
    Compatibility compatibility = Compatibility::compatible;
    Result result{Status::completed, std::nullopt};
    // Counts the exports begun, so a test can tell a refusal by check() from a failure in run().
    int runs = 0;

    Compatibility check(const std::string&, VideoPreset) override { return compatibility; }
    Result run(const std::string&, const std::string& destination, VideoPreset, std::atomic<double>& progress,
               std::stop_token) override {
        ++runs;
        std::ofstream(destination) << "partial";
        // Progress is handed over through an atomic that the caller owns, not through a callback.
        progress = 0.5;
        return result;
    }
};

TEST(QuickConverterVideoTest, FailuresLeaveNoFileOfTheirOwn) {
    test::TemporaryDirectory folder;
    folder.write("clip.mov", "x");
    // This is the name the conversion would take by preference. It belongs to someone else, so it
    // must be neither overwritten nor removed during the clean-up.
    folder.write("clip.mp4", "someone else's file");
    ScriptedExport exporter;
    // The empty braces are a stop token that no one can trigger, so cancelled can only come from
    // the scripted result.
    const auto failure = [&](VideoPreset preset) {
        return failureOf([&] {
            return QuickConverter::convertVideo(
                test::simulatedHost().fileOperations, test::simulatedHost().executor,
                folder.file("clip.mov").string(), preset, [](double) {}, {}, exporter);
        });
    };

    // The same answer from check() means different things: for a plain copy the streams do not fit
    // into MP4, while for a re-encode the source cannot be used at all.
    exporter.compatibility = VideoExport::Compatibility::incompatible;
    EXPECT_EQ(failure(VideoPreset::mp4Copy), Failure::unsupportedInMP4);
    EXPECT_EQ(failure(VideoPreset::h264_720p), Failure::unreadable);
    exporter.compatibility = VideoExport::Compatibility::unreadable;
    EXPECT_EQ(failure(VideoPreset::mp4Copy), Failure::unreadable);
    // The three refusals above came from check() alone, before anything was written.
    EXPECT_EQ(exporter.runs, 0);

    exporter.compatibility = VideoExport::Compatibility::compatible;
    exporter.result = {VideoExport::Status::cancelled, std::nullopt};
    EXPECT_EQ(failure(VideoPreset::mp4Copy), Failure::cancelled);
    // A text from the exporter is passed on word for word. Without one, as in the next case, the
    // failure counts as an unwritable file.
    exporter.result = {VideoExport::Status::failed, QString("encoder broke")};
    EXPECT_EQ(failureText([&] {
                  return QuickConverter::convertVideo(
                      test::simulatedHost().fileOperations, test::simulatedHost().executor,
                      folder.file("clip.mov").string(), VideoPreset::mp4Copy, [](double) {}, {}, exporter);
              }),
              "encoder broke");
    exporter.result = {VideoExport::Status::failed, std::nullopt};
    EXPECT_EQ(failure(VideoPreset::mp4Copy), Failure::unwritable);
    // The partial files went; the file that was there before stayed as it was.
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"clip.mov", "clip.mp4"}));
    std::ifstream other(folder.file("clip.mp4"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "someone else's file");
}

// Codecs stand in the order of the streams. Width and height stay 0 when there is no video stream
// or the file cannot be opened.
struct StreamSummary {
    std::vector<AVCodecID> codecs;
    int width = 0;
    int height = 0;
};

StreamSummary summarize(const fs::path& path) {
    StreamSummary summary;
    AVFormatContext* input = nullptr;
    // An unreadable file gives an empty summary, which then fails the caller's comparison. On
    // failure libavformat has already released the context, so there is nothing to close.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return summary;
    // Reads on into the file to fill in stream details the header may leave out.
    avformat_find_stream_info(input, nullptr);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        summary.codecs.push_back(parameters->codec_id);
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            summary.width = parameters->width;
            summary.height = parameters->height;
        }
    }
    avformat_close_input(&input);
    return summary;
}

// Runs the real exporter. attempt() returns the raw result for tests that expect a failure, and
// convert() unwraps it for those that expect a file.
class QuickConverterRealVideoTest : public ::testing::Test {
protected:
    test::TemporaryDirectory folder;
    FfmpegVideoExport exporter;
    std::mutex mutex;
    std::vector<double> reports;

    QuickConverter::Converted<std::string> attempt(const fs::path& source, VideoPreset preset,
                                                   std::stop_token stop = {}) {
        return QuickConverter::convertVideo(
            test::simulatedHost().fileOperations, test::simulatedHost().executor, source.string(), preset,
            [this](double fraction) {
                // Locked because a report may arrive on another thread than the test's. The tests
                // read the list after the conversion has returned, when no more reports are due.
                std::lock_guard lock(mutex);
                reports.push_back(fraction);
            },
            stop, exporter);
    }

    std::string convert(const fs::path& source, VideoPreset preset, std::stop_token stop = {}) {
        return converted(attempt(source, preset, stop));
    }
};

TEST_F(QuickConverterRealVideoTest, RemuxAndReencode) {
    ASSERT_TRUE(test::writeClip(folder.file("clip.mov"), "mpeg4", "aac", 320, 240, 20));

    const fs::path copy = convert(folder.file("clip.mov"), VideoPreset::mp4Copy);
    EXPECT_EQ(copy, folder.file("clip.mp4"));
    // A copy keeps the codecs of the source; only the container changes. The H.264 export further
    // down has a new video codec.
    EXPECT_EQ(summarize(copy).codecs, (std::vector<AVCodecID>{AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC}));
    ASSERT_FALSE(reports.empty());
    // The last report has to be exactly 1.0, so a progress bar ends full.
    EXPECT_EQ(reports.back(), 1.0);
    EXPECT_GE(reports.front(), 0.0);

    const fs::path h264 = convert(folder.file("clip.mov"), VideoPreset::h264_720p);
    // clip.mp4 was taken by the copy above, hence the number. The sound file below has an
    // extension of its own and needs none.
    EXPECT_EQ(h264, folder.file("clip 2.mp4"));
    const StreamSummary encoded = summarize(h264);
    EXPECT_EQ(encoded.codecs, (std::vector<AVCodecID>{AV_CODEC_ID_H264, AV_CODEC_ID_AAC}));
    EXPECT_EQ(encoded.width, 320); // never enlarged
    EXPECT_EQ(encoded.height, 240);

    const fs::path sound = convert(folder.file("clip.mov"), VideoPreset::audioM4A);
    EXPECT_EQ(sound, folder.file("clip.m4a"));
    EXPECT_EQ(summarize(sound).codecs, (std::vector<AVCodecID>{AV_CODEC_ID_AAC}));
}

TEST_F(QuickConverterRealVideoTest, LargeVideoFitsTheBoxInHevc) {
    ASSERT_TRUE(test::writeClip(folder.file("wide.mkv"), "mpeg4", "", 1600, 1200, 3));
    const StreamSummary hevc = summarize(convert(folder.file("wide.mkv"), VideoPreset::hevc_1080p));
    EXPECT_EQ(hevc.codecs, (std::vector<AVCodecID>{AV_CODEC_ID_HEVC}));
    // The box is 1920 × 1080 and the height is what limits: 1080 / 1200 = 0.9, and 1600 × 0.9 =
    // 1440. Fitting the width alone would give a height of 1440, above the box.
    EXPECT_EQ(hevc.width, 1440);
    EXPECT_EQ(hevc.height, 1080);
}

TEST_F(QuickConverterRealVideoTest, IncompatibleSourcesAndSound) {
    // FFV1 has no place in MP4 as it is; a re-encode takes it.
    ASSERT_TRUE(test::writeClip(folder.file("master.mkv"), "ffv1", "", 64, 48, 5));
    // Refused before an output exists, so the re-encode that follows can still take the name
    // master.mp4.
    EXPECT_EQ(failureOf([&] { return attempt(folder.file("master.mkv"), VideoPreset::mp4Copy); }),
              Failure::unsupportedInMP4);
    EXPECT_EQ(summarize(convert(folder.file("master.mkv"), VideoPreset::h264_1080p)).codecs,
              (std::vector<AVCodecID>{AV_CODEC_ID_H264}));

    // A sound file is converted by the sound preset; a picture preset has no picture to take.
    ASSERT_TRUE(test::writeWave(folder.file("tone.wav"), 0.5));
    EXPECT_EQ(convert(folder.file("tone.wav"), VideoPreset::audioM4A), folder.file("tone.m4a"));
    EXPECT_EQ(failureOf([&] { return attempt(folder.file("tone.wav"), VideoPreset::h264_720p); }),
              Failure::unreadable);

    // Not a video at all, and a truncated one.
    folder.write("fake.mp4", "not a video");
    EXPECT_EQ(failureOf([&] { return attempt(folder.file("fake.mp4"), VideoPreset::mp4Copy); }),
              Failure::unreadable);
    // Three sources and the two files that were really made; the three failed conversions added
    // nothing.
    EXPECT_EQ(filesIn(folder.path()),
              (std::set<std::string>{"fake.mp4", "master.mkv", "master.mp4", "tone.m4a", "tone.wav"}));
}

TEST_F(QuickConverterRealVideoTest, WhatIsNoFileFailsAtOnceWithoutWaitingOnIt) {
    makeNoFiles(folder, "mp4");
    ASSERT_TRUE(test::writeClip(folder.file("clip.mov"), "mpeg4", "", 64, 48, 3));
    // The target is relative, so it is looked up from the link's own folder.
    fs::create_symlink("clip.mov", folder.file("link.mov"));
    const std::set<std::string> before = filesIn(folder.path());
    for (const NoPicture& c : noFileCases("mp4")) {
        SCOPED_TRACE(c.name);
        const fs::path source = folder.file(c.name + std::string(".mp4"));
        const bool inTime = test::endsWithin(
            std::chrono::seconds(20),
            [&] { EXPECT_EQ(failureText([&] { return attempt(source, VideoPreset::mp4Copy); }), c.text); },
            {folder.file("fifo.mp4")});
        EXPECT_TRUE(inTime) << "the conversion waited on what is no file";
    }
    EXPECT_EQ(filesIn(folder.path()), before);
    // The result is named after the link, not after clip.mov to which it leads.
    EXPECT_EQ(convert(folder.file("link.mov"), VideoPreset::mp4Copy), folder.file("link.mp4"));
}

TEST_F(QuickConverterRealVideoTest, StopEndsTheExportAndRemovesItsFile) {
    ASSERT_TRUE(test::writeClip(folder.file("clip.mov"), "mpeg4", "aac", 160, 120, 30));
    std::stop_source stop;
    // Requested before the conversion begins, so this covers a token that is already stopped when
    // it is handed over; the next test stops in the middle.
    stop.request_stop();
    EXPECT_EQ(
        failureOf([&] { return attempt(folder.file("clip.mov"), VideoPreset::h264_720p, stop.get_token()); }),
        Failure::cancelled);
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"clip.mov"}));
    EXPECT_EQ(QuickConverter::description(Failure::cancelled), "Stopped.");
}

TEST_F(QuickConverterRealVideoTest, StopWhileEncodingEndsTheExportPromptly) {
    // Long enough that the stop comes while pictures are still being read and encoded.
    ASSERT_TRUE(test::writeClip(folder.file("clip.mov"), "mpeg4", "aac", 640, 480, 900));
    std::stop_source stop;
    // Without a limit, an export that ignored the stop would simply run to its end and the delay
    // would go unnoticed.
    const bool inTime = test::endsWithin(std::chrono::seconds(60), [&] {
        const Failure failure = failureOf([&] {
            return QuickConverter::convertVideo(
                test::simulatedHost().fileOperations, test::simulatedHost().executor,
                folder.file("clip.mov").string(), VideoPreset::h264_720p,
                [&](double fraction) {
                    // Past 5 % the export is surely under way. Later reports may ask again, which
                    // does nothing, as a stop can be requested just once.
                    if (fraction > 0.05)
                        stop.request_stop();
                },
                stop.get_token(), exporter);
        });
        EXPECT_EQ(failure, Failure::cancelled);
    });
    EXPECT_TRUE(inTime) << "the export went on after the stop";
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"clip.mov"}));
}

// Until it ends, every block the C library's allocator hands out comes filled with a byte of its
// own, so what a library reads before writing differs from one export to the next as it does
// between the exports of a long-running program (where freed pictures and buffers are reused).
class FilledAllocations {
public:
    // The setting holds for the whole process, threads of the encoder included, and 0 turns it off
    // again.
    explicit FilledAllocations(int byte) { mallopt(M_PERTURB, byte); }
    ~FilledAllocations() { mallopt(M_PERTURB, 0); }
    // A copy would switch the filling off at its own end while the first object still counted on
    // it.
    FilledAllocations(const FilledAllocations&) = delete;
    FilledAllocations& operator=(const FilledAllocations&) = delete;
};

TEST_F(QuickConverterRealVideoTest, ReencodingTheSameClipAlwaysGivesTheSameBytes) {
    // Reading and encoding run side by side; what they write must not depend on how they keep pace
    // nor on what the memory they are given held before. 320 pixels are 20 macroblocks across, a
    // width at which the H.264 encoder's widest vector code reads memory it never wrote.
    ASSERT_TRUE(test::writeClip(folder.file("clip.mov"), "mpeg4", "aac", 320, 240, 60));
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const VideoPreset preset : {VideoPreset::h264_720p, VideoPreset::hevc_1080p}) {
        SCOPED_TRACE(std::string(toString(preset)));
        // The reference is made with the allocator as it normally is. Each further export gets a
        // numbered file of its own, so contents are compared and not paths.
        const std::string first = bytes(convert(folder.file("clip.mov"), preset));
        ASSERT_FALSE(first.empty());
        // Compared inside EXPECT_TRUE so that a difference does not print two whole videos.
        EXPECT_TRUE(bytes(convert(folder.file("clip.mov"), preset)) == first) << "the second export differs";
        // The two values are each other's complement, so every bit of the filling differs between
        // the rounds. The object ends with each round, which puts the allocator back before the
        // next one starts.
        for (const int filling : {0x11, 0xee}) {
            const FilledAllocations filled(filling);
            EXPECT_TRUE(bytes(convert(folder.file("clip.mov"), preset)) == first)
                << "the export differs with allocations filled with " << filling;
        }
    }
}

} // namespace
} // namespace corvella
