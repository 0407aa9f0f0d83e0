#include "CorvellaCodecs/LinuxImageCodec.h"

#include "tests/support/TemporaryDirectory.h"

#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;

// A codec of its own whose reports the test reads.
class LinuxImageCodecTest : public ::testing::Test {
protected:
    LinuxImageCodecTest() {
        codec.setReport([this](const std::string& problem) {
            std::lock_guard lock(mutex);
            reports.push_back(problem);
        });
    }

    fs::path picture(const std::string& name, const char* format) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        const fs::path path = folder.file(name);
        QImageWriter writer(QString::fromStdString(path.string()), format);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }
    std::vector<std::string> told() {
        std::lock_guard lock(mutex);
        return reports;
    }

    test::TemporaryDirectory folder;
    LinuxImageCodec codec;
    std::mutex mutex;
    std::vector<std::string> reports;
};

// Details that cannot be read are told apart from a picture that has none, and why is reported.
TEST_F(LinuxImageCodecTest, DetailsThatCannotBeReadAreNoneAndReportedWhileAPictureWithoutAnyHasEmptyOnes) {
    const fs::path plain = picture("plain.png", "png");
    const std::optional<ImageMetadata> none = codec.metadata(plain.string());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(told().empty());

    const fs::path text = folder.write("notes.png", "this is text, not a picture");
    EXPECT_EQ(codec.metadata(text.string()), std::nullopt);
    const auto lines = told();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("couldn't read the details of " + text.string() + ": "), std::string::npos)
        << lines[0];
}

// A picture the decoder reads but whose colour profile cannot be looked for still converts, in
// the colours the decoder gave it, and the reason is reported.
TEST_F(LinuxImageCodecTest, APictureWhoseProfileCannotBeReadStillDecodesAndTheReasonIsReported) {
    const fs::path portable = picture("green.ppm", "ppm");
    const std::optional<QImage> decoded = codec.thumbnail(portable.string(), 100);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(12, 8));
    EXPECT_EQ(decoded->pixel(3, 3), QColor(Qt::green).rgb());
    const auto lines = told();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("couldn't read the colour profile of " + portable.string() + ": "),
              std::string::npos)
        << lines[0];
}

} // namespace
} // namespace corvella
