/*
 * Keeps clipboard copies as sealed rows in SQLite and turns them back into items and content.
 * Recording derives the identity and both sealed blobs first, then looks the identity up and
 * either refreshes or inserts inside one write block. Listing copies raw rows out of a read block
 * and opens the previews afterwards, while full content is loaded and opened for a single id.
 * Pruning runs an age pass and then a count pass in one write block, optionally noting the ids
 * that each pass is about to delete.
 */
#include "CorvellaCore/Clipboard/ClipboardRepository.h"

#include "CorvellaCore/Clipboard/ClipboardError.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <limits>

namespace corvella {

namespace {

constexpr const char* findStatement = "SELECT id FROM clipboard_items WHERE identity = ?";
constexpr const char* refreshStatement =
    "UPDATE clipboard_items SET last_used = ?, source_app = ? WHERE id = ?";
// New rows start unpinned through the literal 0, so placeholder numbers fall behind column
// positions from there on: the fourth placeholder is `byte_count`, the fifth column.
constexpr const char* insertStatement = "INSERT INTO clipboard_items (kind, last_used, source_app, pinned, "
                                        "byte_count, identity, preview, content)\n"
                                        "VALUES (?, ?, ?, 0, ?, ?, ?, ?)";
// Leaves `content` out, so listing never reads the full blobs. Rows with equal `pinned` and
// `last_used` come in no defined order.
constexpr const char* listStatement =
    "SELECT id, kind, last_used, source_app, pinned, byte_count, preview FROM clipboard_items\n"
    "ORDER BY pinned DESC, last_used DESC";
constexpr const char* loadContentStatement = "SELECT content FROM clipboard_items WHERE id = ?";
constexpr const char* markUsedStatement = "UPDATE clipboard_items SET last_used = ? WHERE id = ?";
constexpr const char* pinStatement = "UPDATE clipboard_items SET pinned = ? WHERE id = ?";
constexpr const char* deleteOneStatement = "DELETE FROM clipboard_items WHERE id = ?";
constexpr const char* deleteAllStatement = "DELETE FROM clipboard_items";
constexpr const char* rebuildStatement = "VACUUM";
constexpr const char* pruneByAgeStatement = "DELETE FROM clipboard_items WHERE pinned = 0 AND last_used < ?";
// The inner query picks the unpinned rows to keep. With a limit of 2 and rows last used at 10, 20
// and 30, it keeps 30 and 20 and the row at 10 goes. A limit of 0 keeps none, and SQLite reads a
// negative LIMIT as no limit.
constexpr const char* pruneByCountStatement =
    "DELETE FROM clipboard_items WHERE pinned = 0 AND id NOT IN (\n"
    "    SELECT id FROM clipboard_items WHERE pinned = 0 ORDER BY last_used DESC LIMIT ?)";

// The rows each pruning statement deletes, read inside the same transaction just before it runs.
constexpr const char* prunedByAgeStatement = "SELECT id FROM clipboard_items WHERE pinned = 0 AND last_used < ?";
// The conditions here and in the age query above must stay the same as in the matching DELETE, or
// the reported ids would differ from the rows removed.
constexpr const char* prunedByCountStatement =
    "SELECT id FROM clipboard_items WHERE pinned = 0 AND id NOT IN (\n"
    "    SELECT id FROM clipboard_items WHERE pinned = 0 ORDER BY last_used DESC LIMIT ?)";

constexpr double secondsPerDay = 86'400;

// Appends without clearing, so the ids of both pruning passes gather in one vector.
void collectIds(SQLite::Statement& query, std::vector<std::int64_t>& ids) {
    while (query.executeStep())
        ids.push_back(query.getColumn(0).getInt64());
}

// Storing NULL for a missing name keeps it distinct from an empty one; `items` makes the same
// distinction when reading.
void bindOptionalText(SQLite::Statement& statement, int index, const std::optional<std::string>& text) {
    if (text)
        statement.bind(index, *text);
    else
        statement.bind(index); // NULL
}

// The length is passed on as an int, so the size is checked before the cast could overflow. In
// `record` this throws before the insert executes, so no row is added.
void bindBlob(SQLite::Statement& statement, int index, const ClipboardBytes& blob) {
    if (blob.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ClipboardError("The clipboard item is too large to be stored.");
    statement.bind(index, blob.data(), static_cast<int>(blob.size()));
}

// Copies the bytes because SQLite's pointer is only valid until the statement steps on or is
// finalized. SQLite returns a null pointer for a zero-length blob as well as for NULL, and both
// become an empty vector.
ClipboardBytes blobOf(const SQLite::Column& column) {
    const auto* bytes = static_cast<const std::uint8_t*>(column.getBlob());
    const int size = column.getBytes();
    if (!bytes || size <= 0)
        return {};
    return ClipboardBytes(bytes, bytes + size);
}

// A row as read from the table: the kind is still text and the preview still sealed, so both can
// be decoded after the read block has ended.
struct ListedRow {
    std::int64_t id = 0;
    std::string kind;
    double lastUsed = 0;
    std::optional<std::string> sourceApp;
    bool pinned = false;
    std::int64_t byteCount = 0;
    ClipboardBytes preview;
};

} // namespace

std::int64_t ClipboardRepository::add(const ClipboardContent& content, const ClipboardPreview& preview,
                                      const std::optional<std::string>& sourceApp, Date at) const {
    return record(content, preview, sourceApp, at).id;
}

ClipboardRepository::Recorded ClipboardRepository::record(const ClipboardContent& content,
                                                          const ClipboardPreview& preview,
                                                          const std::optional<std::string>& sourceApp,
                                                          Date at) const {
    // Sealing here keeps that work out of the write block. The price is that a repeated copy is
    // sealed too, and its blobs are then dropped.
    const std::string identity = crypto.identityText(content);
    const ClipboardBytes sealedContent = crypto.seal(content);
    const ClipboardBytes sealedPreview = crypto.seal(preview);
    const std::string kind(toString(content.kind()));
    const std::int64_t byteCount = content.byteCount();

    // Lookup and insert share one write block, so no other write through the queue can add the
    // same identity between them. Copying the same thing at times 100 and 250 leaves one row with
    // `last_used` 250, and the second call returns its id with `isNew` false.
    return dbQueue->write([&](SQLite::Database& db) -> Recorded {
        SQLite::Statement find(db, findStatement);
        find.bind(1, identity);
        if (find.executeStep()) {
            const std::int64_t id = find.getColumn(0).getInt64();
            SQLite::Statement refresh(db, refreshStatement);
            refresh.bind(1, at.secondsSince1970);
            // The column is overwritten either way, so a repeated copy without a source app clears
            // the name stored earlier.
            bindOptionalText(refresh, 2, sourceApp);
            refresh.bind(3, static_cast<std::int64_t>(id));
            refresh.exec();
            return Recorded{id, false};
        }
        SQLite::Statement insert(db, insertStatement);
        insert.bind(1, kind);
        insert.bind(2, at.secondsSince1970);
        bindOptionalText(insert, 3, sourceApp);
        insert.bind(4, static_cast<std::int64_t>(byteCount));
        insert.bind(5, identity);
        bindBlob(insert, 6, sealedPreview);
        bindBlob(insert, 7, sealedContent);
        insert.exec();
        // The last row id belongs to the connection, so it must be read inside this block, before
        // another insert can replace it.
        return Recorded{db.getLastInsertRowid(), true};
    });
}

std::vector<ClipboardItem> ClipboardRepository::items() const {
    const auto rows = dbQueue->read([](SQLite::Database& db) {
        std::vector<ListedRow> result;
        SQLite::Statement list(db, listStatement);
        while (list.executeStep()) {
            ListedRow row;
            row.id = list.getColumn(0).getInt64();
            row.kind = list.getColumn(1).getString();
            row.lastUsed = list.getColumn(2).getDouble();
            const auto sourceApp = list.getColumn(3);
            if (!sourceApp.isNull())
                row.sourceApp = sourceApp.getString();
            row.pinned = list.getColumn(4).getInt64() != 0;
            row.byteCount = list.getColumn(5).getInt64();
            row.preview = blobOf(list.getColumn(6));
            result.push_back(std::move(row));
        }
        return result;
    });

    std::vector<ClipboardItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows) {
        // The kind is checked before the preview is opened, so a row of unknown kind costs no
        // decryption.
        const auto kind = fromString<ClipboardKind>(row.kind);
        if (!kind)
            continue;
        ClipboardPreview preview;
        // One preview that cannot be opened must not hide the rest of the list. Only
        // ClipboardError is caught; an exception of another type ends the whole listing.
        try {
            preview = crypto.openPreview(row.preview);
        } catch (const ClipboardError&) {
            continue; // sealed under another key, or damaged
        }
        items.push_back(ClipboardItem{.id = row.id,
                                      .kind = *kind,
                                      .lastUsed = Date::fromSecondsSince1970(row.lastUsed),
                                      .sourceApp = row.sourceApp,
                                      .isPinned = row.pinned,
                                      .byteCount = row.byteCount,
                                      .preview = std::move(preview)});
    }
    return items;
}

// Unlike `items`, this lets a failure to open reach the caller, so an empty result means that the
// row is absent, not that it is unreadable.
std::optional<ClipboardContent> ClipboardRepository::content(std::int64_t id) const {
    const auto blob = dbQueue->read([id](SQLite::Database& db) -> std::optional<ClipboardBytes> {
        SQLite::Statement load(db, loadContentStatement);
        load.bind(1, static_cast<std::int64_t>(id));
        if (!load.executeStep())
            return std::nullopt;
        return blobOf(load.getColumn(0));
    });
    if (!blob)
        return std::nullopt;
    return crypto.openContent(*blob);
}

bool ClipboardRepository::markUsed(std::int64_t id, Date at) const {
    return dbQueue->write([&](SQLite::Database& db) {
        SQLite::Statement update(db, markUsedStatement);
        update.bind(1, at.secondsSince1970);
        update.bind(2, static_cast<std::int64_t>(id));
        return update.exec() > 0;
    });
}

bool ClipboardRepository::setPinned(std::int64_t id, bool pinned) const {
    return dbQueue->write([&](SQLite::Database& db) {
        SQLite::Statement update(db, pinStatement);
        update.bind(1, pinned ? 1 : 0);
        update.bind(2, static_cast<std::int64_t>(id));
        // SQLite counts the rows matched by the WHERE clause, even if the value stays the same, so
        // pinning an already pinned row still returns true.
        return update.exec() > 0;
    });
}

bool ClipboardRepository::deleteItem(std::int64_t id) const {
    return dbQueue->write([&](SQLite::Database& db) {
        SQLite::Statement remove(db, deleteOneStatement);
        remove.bind(1, static_cast<std::int64_t>(id));
        return remove.exec() > 0;
    });
}

void ClipboardRepository::deleteAll() const {
    // SQLite cannot vacuum inside a transaction.
    dbQueue->writeWithoutTransaction([](SQLite::Database& db) {
        // Without a surrounding transaction each statement commits by itself: if the rebuild
        // fails, the rows are already deleted.
        db.exec(deleteAllStatement);
        db.exec(rebuildStatement);
    });
}

void ClipboardRepository::prune(std::int64_t maxItems, std::int64_t maxDays, Date now) const {
    prune(maxItems, maxDays, now, nullptr);
}

std::vector<std::int64_t> ClipboardRepository::pruneReportingDeleted(std::int64_t maxItems, std::int64_t maxDays,
                                                                     Date now) const {
    std::vector<std::int64_t> deleted;
    prune(maxItems, maxDays, now, &deleted);
    return deleted;
}

void ClipboardRepository::prune(std::int64_t maxItems, std::int64_t maxDays, Date now,
                                std::vector<std::int64_t>* deleted) const {
    dbQueue->write([&](SQLite::Database& db) {
        // Starts from an empty list, so it ends up holding only ids found by this run of the
        // block.
        if (deleted)
            deleted->clear();
        // With `now` at 1,000,000 and 2 days, the cut-off is 1,000,000 - 172,800 = 827,200. A row
        // used at 827,199 is deleted and one used at exactly 827,200 stays.
        const double cutOff = now.secondsSince1970 - static_cast<double>(maxDays) * secondsPerDay;
        // A value of 0 would put the cut-off at `now` itself and delete every unpinned row used
        // before it, so values below 1 switch the age pass off.
        if (maxDays >= 1) {
            if (deleted) {
                SQLite::Statement doomed(db, prunedByAgeStatement);
                doomed.bind(1, cutOff);
                collectIds(doomed, *deleted);
            }
            SQLite::Statement byAge(db, pruneByAgeStatement);
            byAge.bind(1, cutOff);
            byAge.exec();
        }
        // Must run after the age deletion: rows already removed are then neither reported twice
        // nor counted towards `maxItems`.
        if (deleted) {
            SQLite::Statement doomed(db, prunedByCountStatement);
            doomed.bind(1, static_cast<std::int64_t>(maxItems));
            collectIds(doomed, *deleted);
        }
        SQLite::Statement byCount(db, pruneByCountStatement);
        byCount.bind(1, static_cast<std::int64_t>(maxItems));
        byCount.exec();
    });
}

} // namespace corvella
