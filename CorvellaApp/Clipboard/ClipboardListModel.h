#pragma once

#include "CorvellaCore/Clipboard/ClipboardItem.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvella {

class ClipboardHistory;

// The rows of the clipboard list: the items of the history whose preview holds every word of the
// query, in the history's order. A change of the query or of the history takes out the rows that
// go and puts in the rows that come, and tells of the rows whose item changed where they stand;
// the rows of the other items stay as they are, so a view keeps their places, its scroll position
// and its selection. Among the rows that stay, the longest run that keeps its order stays; a row
// that would stand out of that order is taken out and put in again where it belongs.
class ClipboardListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // The item's id (qint64).
        itemIdRole = Qt::UserRole + 1,
        // When the item was last used, seconds since 1970 (double).
        lastUsedRole,
        // The desktop-file id of the application it was copied from (QString); empty for none.
        sourceAppRole,
        // Whether it is pinned (bool).
        pinnedRole,
        // What stands at the row's start (QString): "thumbnail" for an item with a picture,
        // "doc" for files and "text.alignleft" for the rest.
        symbolRole,
        // The item's thumbnail fitted into the symbol's square (QImage); null without one.
        thumbnailRole,
        // The length of the preview text in bytes (int): a guess at its width before it is laid out.
        previewLengthRole,
    };
    // The side of the square a row's symbol or thumbnail stands in, in pixels.
    static constexpr int symbolSize = 32;
    // The longest preview text a row shows, in characters.
    static constexpr int shownTextLength = 400;

    explicit ClipboardListModel(const ClipboardHistory& history, QObject* parent = nullptr);

    const QString& query() const { return query_; }
    // Shows the items that match `query`. A query that narrows the one shown is matched among
    // the shown rows, which `update` keeps in step with the history.
    void setQuery(const QString& query);
    // Brings the rows in step with the history; call it after each change of the history.
    void update();

    // The item of a row as the history holds it now; null outside the rows.
    const ClipboardItem* item(int row) const;
    // The text a row shows: the preview without the blanks around it, at most `shownTextLength`
    // characters.
    static QString shownText(const ClipboardItem& item);

    // A view asks for the index of every row at each layout: made without the base's checks
    // through the other virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // One shown row: its item and what it was shown with. A kept row whose item differs in any
    // of these is told as changed. An item's source changes only with a new copy, which gives it a
    // new time too, so the length of the source's id (plus one, 0 for none) is enough to tell.
    struct Row {
        std::int64_t id = 0;
        double lastUsed = 0;
        // Where the item stands in the history's items (as of the last update).
        std::uint32_t position = 0;
        std::uint32_t sourceLength = 0;
        bool pinned = false;
    };
    static Row rowFor(const ClipboardItem& item, std::size_t position);
    static bool sameShown(const Row& row, const Row& other);
    // The row at `index` as the views see it now; while rows are being taken out or put in, the
    // rows are held with a gap between the part before the change and the part after it.
    const Row& rowAt(int index) const;
    void apply(const std::vector<std::size_t>& positions);
    // Where the shown rows' items stand in the history; absent when the rows are not in step
    // with it.
    std::optional<std::vector<std::size_t>> shownPositions() const;
    QImage thumbnail(const ClipboardItem& item) const;

    const ClipboardHistory& history_;
    QString query_;
    std::vector<Row> rows_;
    std::size_t gapBegin_ = 0;
    std::size_t gapEnd_ = 0;
    // Decoded thumbnails of the items last shown, by id.
    mutable QCache<std::int64_t, QImage> thumbnails_{256};
};

} // namespace corvella
