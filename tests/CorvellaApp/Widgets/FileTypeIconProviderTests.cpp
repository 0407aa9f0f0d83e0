#include "CorvellaApp/Widgets/FileTypeIconProvider.h"
#include "tests/support/TemporaryDirectory.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// A few types of the shared MIME database, named in the session's data folder (the test's own):
// two with icons of their own and two whose generic icons are named, as the desktop's database has
// them.
void writeMimeTypes() {
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    ASSERT_TRUE(dataDirs && *dataDirs);
    const std::filesystem::path packages =
        std::filesystem::path(std::string(dataDirs).substr(0, std::string(dataDirs).find(':'))) / "mime" /
        "packages";
    std::filesystem::create_directories(packages);
    std::ofstream(packages / "types.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/zip"><glob pattern="*.zip"/></mime-type>
  <mime-type type="application/x-7z-compressed"><generic-icon name="package-x-generic"/><glob pattern="*.7z"/></mime-type>
  <mime-type type="image/png"><glob pattern="*.png"/></mime-type>
  <mime-type type="image/bmp"><glob pattern="*.bmp"/></mime-type>
</mime-info>
)";
}

// An icon theme of a few file-type icons, in use for the length of a test.
class FileTypeTheme {
public:
    explicit FileTypeTheme(const std::vector<std::string>& names) {
        writeMimeTypes();
        folder_.write("icons/types/index.theme", "[Icon Theme]\nName=Types\nDirectories=16x16/mimetypes\n\n"
                                                 "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
        for (const std::string& name : names) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::blue);
            const auto path = folder_.file("icons/types/16x16/mimetypes/" + name + ".png");
            std::filesystem::create_directories(path.parent_path());
            picture.save(QString::fromStdString(path.string()));
        }
        paths_ = QIcon::themeSearchPaths();
        theme_ = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString(folder_.file("icons").string())});
        QIcon::setThemeName(QStringLiteral("types"));
    }
    ~FileTypeTheme() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(theme_);
    }

private:
    test::TemporaryDirectory folder_;
    QStringList paths_;
    QString theme_;
};

} // namespace

TEST(FileTypeIconProviderTest, EachRowShowsTheIconOfItsFilesType) {
    const FileTypeTheme theme(
        {"application-zip", "package-x-generic", "image-png", "image-x-generic", "text-x-generic", "folder"});
    test::TemporaryDirectory folder;
    folder.write("photo.png", "not really a picture: only the name counts");
    std::filesystem::create_directories(folder.file("Albums"));
    const FileTypeIconProvider provider;
    struct Case {
        std::string file;
        const char* icon;
    };
    for (const Case& row : {
             Case{"archive.zip", "application-zip"},  // the type's own icon
             Case{"archive.7z", "package-x-generic"}, // the theme has only its generic one
             Case{"photo.png", "image-png"},          // a file that is there
             Case{"scan.bmp", "image-x-generic"},
             Case{"notes.no-such-type", "text-x-generic"}, // a type the theme knows nothing of
             Case{"Albums", "folder"},
         }) {
        const QIcon icon = provider.icon(QFileInfo(QString::fromStdString(folder.file(row.file).string())));
        EXPECT_FALSE(icon.isNull()) << row.file;
        EXPECT_EQ(icon.name(), QString::fromLatin1(row.icon)) << row.file;
    }
}

TEST(FileTypeIconProviderTest, WithoutAThemeRowsKeepQtsOwnIcons) {
    const FileTypeTheme empty({});
    const FileTypeIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(QStringLiteral("/nonexistent/archive.zip")));
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.name().isEmpty());
}
