/*
 * Loads the licence text from a Qt resource on first request and keeps it for the life of the
 * process.
 */
#include "CorvellaApp/Settings/ThirdPartyNotices.h"

#include <QResource>

namespace corvella {

namespace {

int reads = 0;

} // namespace

const QString& ThirdPartyNotices::text() {
    static const QString notices = [] {
        // Sits inside the static's initializer, so direct calls to read() are not counted.
        ++reads;
        return read(QString::fromLatin1(resourcePath));
    }();
    return notices;
}

int ThirdPartyNotices::readCount() {
    return reads;
}

QString ThirdPartyNotices::read(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    return QString::fromUtf8(resource.uncompressedData());
}

} // namespace corvella
