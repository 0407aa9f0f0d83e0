/*
 * Derives the strings a tile shows from a shelf item, and the place of each picture in a drag. The
 * display-name lookup and the home path come in as arguments, so nothing here reads the file
 * system itself.
 */
#include "CorvellaApp/DropZone/DropZoneTileText.h"

#include <QUrl>

#include <algorithm>

namespace corvella::DropZoneTileText {

namespace {

// The first `count` characters (code points, so no character is cut in half).
QString firstCharacters(const QString& text, int count) {
    int units = 0;
    // A surrogate pair is two UTF-16 units but one character: with a count of 2, "a", an emoji
    // stored as a pair and "b" are cut after 3 units. A high surrogate in last place counts as one
    // unit, so `units` can't pass the end.
    for (int characters = 0; units < text.size() && characters < count; ++characters)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}

} // namespace

QString name(const ShelfItem& item, const std::function<QString(const QString& path)>& displayName) {
    const QString text = QString::fromStdString(item.text);
    switch (item.kind) {
    case ShelfItem::Kind::file:
        return displayName ? displayName(text) : text;
    case ShelfItem::Kind::link: {
        const QUrl url(text, QUrl::StrictMode);
        // The encoded form shows an international host in its ASCII spelling. A link without a
        // host, such as a mailto: one, falls back to its whole text.
        const QString host = url.isValid() ? url.host(QUrl::FullyEncoded) : QString();
        return host.isEmpty() ? text : host;
    }
    case ShelfItem::Kind::text:
        return firstCharacters(text, 60);
    }
    return text;
}

QString toolTip(const ShelfItem& item, const QString& homePath) {
    QString text = QString::fromStdString(item.text);
    switch (item.kind) {
    case ShelfItem::Kind::file:
        if (!homePath.isEmpty())
            text.replace(homePath, QStringLiteral("~"));
        return text;
    case ShelfItem::Kind::link:
        return text;
    case ShelfItem::Kind::text:
        return firstCharacters(text, 300);
    }
    return text;
}

QPoint fanOffset(int index) {
    // Index 0 gives -24, index 2 gives -12, and 4 or more gives 0; a negative index counts as 0.
    const int k = std::min(std::max(index, 0), 4);
    return {-24 + 6 * k, -24 + 6 * k};
}

} // namespace corvella::DropZoneTileText
