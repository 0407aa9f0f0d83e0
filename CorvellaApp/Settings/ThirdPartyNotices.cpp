#include "CorvellaApp/Settings/ThirdPartyNotices.h"

#include <QFile>

namespace corvella {

namespace {

int reads = 0;

} // namespace

const QString& ThirdPartyNotices::text() {
    static const QString notices = [] {
        ++reads;
        return read(QString::fromLatin1(resourcePath));
    }();
    return notices;
}

int ThirdPartyNotices::readCount() {
    return reads;
}

QString ThirdPartyNotices::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace corvella
