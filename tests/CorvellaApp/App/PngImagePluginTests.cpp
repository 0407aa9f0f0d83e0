/*
 * Checks that PNG pictures are read correctly with the program's own plugin installed, and that
 * drawing a window's usual icons then loads no image-format module. Sample pictures are encoded in
 * memory, written to a temporary folder and read back through the ordinary readers, icons and
 * pixmaps. Misnamed, cut-off and empty files and the writing of PNG files are covered as well. The
 * module check runs this same program again as a child process and judges it by its exit code.
 */
#include "CorvellaApp/App/PngImagePlugin.h"
#include "tests/support/TemporaryDirectory.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStyle>
#include <gtest/gtest.h>

#include <string>

using namespace corvella;

namespace {

// Only its presence counts: a process that has it set plays the child in the module test.
constexpr const char* childVariable = "CORVELLA_PNG_MODULES_CHILD";

// Width and height differ and each channel changes across the picture, so swapped sides or
// channels would show. Values stay in range: at the far corner, x 6 and y 4, the colour is 180,
// 200, 100 with alpha 135. The text checks that more than pixels comes through.
QImage samplePicture() {
    QImage picture(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 30, y * 50, (x + y) * 10, 255 - x * 20));
    picture.setText(QStringLiteral("Title"), QStringLiteral("Harbour at dusk"));
    return picture;
}

// A failed write marks the test as failed but does not stop it; the caller then gets whatever
// bytes were written.
QByteArray encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(picture)) << format;
    return bytes;
}

// Returns the full path. The file is closed when the function ends, so its bytes are all there for
// the reader that opens it next.
std::string write(const test::TemporaryDirectory& folder, const char* name, const QByteArray& bytes) {
    const std::string path = (folder.path() / name).string();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The image-format modules of the library mapped into this process.
bool imageFormatModulesLoaded() {
    // The system lists each mapped file here with its path, so a loaded module shows by the name
    // of its folder.
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("/imageformats/");
}

class PngImagePluginTest : public ::testing::Test {
protected:
    // Runs for each test, so installing has to bear being repeated within one process.
    PngImagePluginTest() { installPngImagePlugin(); }
    test::TemporaryDirectory folder;
};

TEST_F(PngImagePluginTest, ReadsPngFilesAsTheBuiltInReaderDoes) {
    const QImage picture = samplePicture();
    const QByteArray png = encoded(picture, "png");
    QImageReader builtIn(QString::fromStdString(write(folder, "reference.png", png)), "png");
    // With detection off the reader goes by the given format alone, and its picture is the measure
    // for the others.
    builtIn.setAutoDetectImageFormat(false);
    const QImage expected = builtIn.read();
    ASSERT_FALSE(expected.isNull());

    // The usual suffix, the same in capitals, and one that says nothing of PNG, where the contents
    // must decide.
    for (const char* name : {"picture.png", "picture.PNG", "picture.dat"}) {
        SCOPED_TRACE(name);
        QImageReader reader(QString::fromStdString(write(folder, name, png)));
        EXPECT_TRUE(reader.canRead());
        EXPECT_EQ(reader.format(), QByteArray("png"));
        EXPECT_EQ(reader.size(), QSize(7, 5));
        EXPECT_EQ(reader.text(QStringLiteral("Title")), QStringLiteral("Harbour at dusk"));
        // Read after the format, size and text were asked for, so those questions must not use up
        // the file.
        const QImage read = reader.read();
        EXPECT_EQ(read, expected) << reader.errorString().toStdString();
    }

    QImageReader scaled(QString::fromStdString(folder.path().string() + "/picture.png"));
    // Twice the size of 7 by 5. The file is the one the loop above has written.
    scaled.setScaledSize(QSize(14, 10));
    EXPECT_EQ(scaled.read().size(), QSize(14, 10));

    // Through an icon and a pixmap, as the style and the icon theme read their pictures.
    const QString path = QString::fromStdString(folder.path().string() + "/picture.png");
    // The expected picture takes the same way through a pixmap, which may change its pixel format,
    // so that like is compared with like.
    const QImage shown = QPixmap::fromImage(expected).toImage();
    EXPECT_EQ(QIcon(path).pixmap(QSize(7, 5)).toImage(), shown);
    EXPECT_EQ(QPixmap(path).toImage(), shown);
}

TEST_F(PngImagePluginTest, LeavesOtherFilesAndWritingToTheUsualReaders) {
    // Without transparency, so that the bitmap can give back an equal picture.
    const QImage picture = samplePicture().convertToFormat(QImage::Format_RGB32);

    // A picture of another format named ".png" is still found by its contents.
    QImageReader misnamed(QString::fromStdString(write(folder, "really-a-bitmap.png", encoded(picture, "bmp"))));
    EXPECT_EQ(misnamed.read(), picture) << misnamed.errorString().toStdString();

    // A cut-off PNG file fails as an unreadable picture, not as a crash or an empty success.
    const QByteArray png = encoded(picture, "png");
    // The first half still begins as a PNG file does, so it is recognised and fails only later, in
    // the reading.
    QImageReader cutOff(QString::fromStdString(write(folder, "cut-off.png", png.left(png.size() / 2))));
    EXPECT_TRUE(cutOff.read().isNull());
    QImageReader empty(QString::fromStdString(write(folder, "empty.png", {})));
    EXPECT_TRUE(empty.read().isNull());

    // Writing a PNG file is the library's own writer's work.
    const QString written = QString::fromStdString(folder.path().string() + "/written.png");
    QImageWriter writer(written);
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    EXPECT_EQ(QImage(written).convertToFormat(QImage::Format_RGB32), picture);
}

// Loaded modules stay for the life of a process: the check runs in a fresh copy of this program.
TEST_F(PngImagePluginTest, TheStyleIconsOfAMainWindowLoadNoImageFormatModule) {
    if (qEnvironmentVariableIsSet(childVariable)) {
        // A module loaded before the icons are drawn would make the check below meaningless.
        ASSERT_FALSE(imageFormatModulesLoaded());
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        for (const QStyle::StandardPixmap icon : {QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_TrashIcon,
                                                  QStyle::SP_ToolBarHorizontalExtensionButton})
            EXPECT_FALSE(QApplication::style()->standardIcon(icon).pixmap(16, 16).isNull()) << icon;
        EXPECT_FALSE(QApplication::style()->standardPixmap(QStyle::SP_MessageBoxWarning).isNull());
        EXPECT_FALSE(imageFormatModulesLoaded());

        // The check sees a module when one is loaded: a JPEG picture needs its module.
        EXPECT_FALSE(encoded(samplePicture(), "jpeg").isEmpty());
        EXPECT_TRUE(imageFormatModulesLoaded());
        // Without this return the child would start a child of its own, and that one another.
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter repeats this test's name and has to change with it, or the child would not run
    // the check.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PngImagePluginTest.TheStyleIconsOfAMainWindowLoadNoImageFormatModule")});
    ASSERT_TRUE(child.waitForFinished(120'000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // A failed check in the child gives a nonzero exit code. Its two output channels were merged,
    // so the message shows all it printed.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace
