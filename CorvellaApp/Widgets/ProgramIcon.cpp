/*
 * Supplies the program's icon from one drawing held in the Qt resources. As a QIcon it comes from
 * the icon theme or straight from the resource; as images it is rendered at the sizes asked for,
 * which iconOfPictures() can gather into an icon; as a file it is written under the user's data
 * folder. The rendering makes no QPixmap: that conversion is left to iconOfPictures().
 */
#include "CorvellaApp/Widgets/ProgramIcon.h"

#include "Host/FileOperations.h"
#include "Host/ReadableFile.h"

#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QSvgRenderer>

#include <string>

namespace corvella {

namespace {

const QString builtInIconFile = QStringLiteral(":/icons/corvella.svg");

} // namespace

QIcon programIcon() {
    return QIcon::fromTheme(QString::fromLatin1(programIconName), builtInProgramIcon());
}

QIcon builtInProgramIcon() {
    return QIcon(builtInIconFile);
}

std::vector<QImage> drawBuiltInProgramIcon(const std::vector<int>& sides) {
    // One reading of the drawing for every size.
    QSvgRenderer renderer(builtInIconFile);
    if (!renderer.isValid())
        return {};
    std::vector<QImage> pictures;
    for (int side : sides) {
        QSize size = renderer.defaultSize();
        // One side of 0 or less empties the whole result, not just its own picture.
        if (size.isEmpty() || side <= 0)
            return {};
        // The longer edge gets the full side: a 200 by 100 drawing at side 64 gives a 64 by 32
        // picture.
        size.scale(side, side, Qt::KeepAspectRatio);
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        // Painting has to end before the image is moved away, because the painter still refers to
        // it.
        painter.end();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

QIcon iconOfPictures(const std::vector<QImage>& pictures) {
    QIcon icon;
    for (const QImage& picture : pictures)
        icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

std::filesystem::path userProgramIconPath(const std::filesystem::path& dataHome) {
    return dataHome / "icons/hicolor/scalable/apps" / (std::string(programIconName) + ".svg");
}

bool installUserProgramIcon(host::FileOperations& files, const std::filesystem::path& dataHome) {
    // A relative folder would put the icon under whatever the current directory happens to be.
    if (dataHome.empty() || dataHome.is_relative())
        return false;
    const QByteArray picture = QResource(QStringLiteral(":/icons/corvella.svg")).uncompressedData();
    if (picture.isEmpty())
        return false;
    // A view into the bytes of `picture`, which has to stay alive until the file is written.
    const std::string_view contents(picture.constData(), static_cast<std::size_t>(picture.size()));
    const std::filesystem::path path = userProgramIconPath(dataHome);
    // The size is compared first, so a file of another length is not read.
    if (const host::ReadableFile current = host::ReadableFile::open(path);
        current.isOpen() && current.size() == contents.size() && current.read(0, contents.size()) == contents)
        return true;
    return files.replaceFile(path, contents).ok();
}

} // namespace corvella
