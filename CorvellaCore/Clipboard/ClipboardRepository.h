#pragma once

#include "CorvellaCore/Clipboard/ClipboardContent.h"
#include "CorvellaCore/Clipboard/ClipboardCrypto.h"
#include "CorvellaCore/Clipboard/ClipboardItem.h"
#include "CorvellaCore/Clipboard/ClipboardPreview.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Domain/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The only reader and writer of `clipboard_items`. Each recorded copy is stored once, recognised
// by its keyed identity, with its preview and content sealed; the list reads everything but the
// content, which is opened for one id when an item is used.
//
// Every operation runs synchronously on the calling thread through the serialized queue, and
// passes the database's error (DatabaseError) or the sealing error (ClipboardError) on unchanged;
// a feature runs it through `attemptClipboard` (ClipboardAttempt.h), which hands either back as a
// value. Sealing and opening run outside the database blocks.
struct ClipboardRepository {
    std::shared_ptr<DatabaseQueue> dbQueue;
    ClipboardCrypto crypto;

    // Records a copy, or refreshes `last_used` and `source_app` of the row of the same identity
    // (kind, pin, byte count, preview and content stay those of the first recording). Both seals
    // are made before the write; a failure of either writes nothing. Returns the row id.
    std::int64_t add(const ClipboardContent& content, const ClipboardPreview& preview,
                     const std::optional<std::string>& sourceApp, Date at) const;

    // What `record` did: the row id, and whether the row is new or one of the same identity was
    // refreshed.
    struct Recorded {
        std::int64_t id = 0;
        bool isNew = false;
        bool operator==(const Recorded&) const = default;
    };
    // `add`, telling whether the row is new.
    Recorded record(const ClipboardContent& content, const ClipboardPreview& preview,
                    const std::optional<std::string>& sourceApp, Date at) const;

    // Every row whose kind is known and whose preview opens, pinned first, then most recently used.
    // Other rows are left out silently and stay in the table.
    std::vector<ClipboardItem> items() const;

    // The opened content of a row; no value when there is no such row.
    std::optional<ClipboardContent> content(std::int64_t id) const;

    // An id without a row changes nothing and is no error. Each tells whether the row was there.
    bool markUsed(std::int64_t id, Date at) const;
    bool setPinned(std::int64_t id, bool pinned) const;
    bool deleteItem(std::int64_t id) const;

    // Deletes every row, then rebuilds the file so the deleted pages are gone from it. Ids are not
    // reused afterwards.
    void deleteAll() const;

    // Deletes unpinned rows used before `now` minus `maxDays` days (only when `maxDays` is 1 or
    // more), then every unpinned row beyond the `maxItems` most recently used (a negative count is
    // no limit). Pinned rows are never deleted nor counted.
    void prune(std::int64_t maxItems, std::int64_t maxDays, Date now) const;
    // `prune`, returning the ids of the rows it deleted (read in the same transaction), so a list
    // held in memory can drop just those.
    std::vector<std::int64_t> pruneReportingDeleted(std::int64_t maxItems, std::int64_t maxDays,
                                                    Date now) const;

private:
    void prune(std::int64_t maxItems, std::int64_t maxDays, Date now,
               std::vector<std::int64_t>* deleted) const;
};

} // namespace corvella
