#include "CorvellaApp/Widgets/ProgramIcon.h"

#include "Host/Host.h"
#include "Host/ReadableFile.h"

#include <QResource>

#include <string>

namespace corvella {

QIcon programIcon() {
    return QIcon::fromTheme(QString::fromLatin1(programIconName), builtInProgramIcon());
}

QIcon builtInProgramIcon() {
    return QIcon(QStringLiteral(":/icons/corvella.svg"));
}

std::filesystem::path userProgramIconPath(const std::filesystem::path& dataHome) {
    return dataHome / "icons/hicolor/scalable/apps" / (std::string(programIconName) + ".svg");
}

bool installUserProgramIcon(const std::filesystem::path& dataHome) {
    if (dataHome.empty() || dataHome.is_relative())
        return false;
    const QByteArray picture = QResource(QStringLiteral(":/icons/corvella.svg")).uncompressedData();
    if (picture.isEmpty())
        return false;
    const std::string_view contents(picture.constData(), static_cast<std::size_t>(picture.size()));
    const std::filesystem::path path = userProgramIconPath(dataHome);
    if (const host::ReadableFile current = host::ReadableFile::open(path);
        current.isOpen() && current.size() == contents.size() && current.read(0, contents.size()) == contents)
        return true;
    return host::current().fileOperations.replaceFile(path, contents);
}

} // namespace corvella
