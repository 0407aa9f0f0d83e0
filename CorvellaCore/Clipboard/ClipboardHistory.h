#pragma once

#include "CorvellaCore/Clipboard/ClipboardItem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// The history list as it is held in memory: the items in the list's order (pinned first, then
// most recently used; among equal times the newer row first, as the database lists them), each
// with its preview text folded for the search once, when the item comes in. One change of a row
// is applied in place, so a recorded copy costs one insertion, not a new list.
class ClipboardHistory {
public:
    ClipboardHistory() = default;
    // Takes the items in their given order and folds every preview.
    explicit ClipboardHistory(std::vector<ClipboardItem> items);

    const std::vector<ClipboardItem>& items() const { return items_; }
    // The item with this id; null when there is none.
    const ClipboardItem* find(std::int64_t id) const;

    // Puts the item where its pin and last use place it, in place of the item with the same id
    // when there is one. Returns whether the list changed.
    bool place(ClipboardItem item);
    // Removes the item with this id. Returns whether there was one.
    bool remove(std::int64_t id);
    // Removes every item with one of these ids. Returns whether any was there.
    bool remove(const std::vector<std::int64_t>& ids);

    // The positions in `items()`, in order, of the items whose preview text holds every word of
    // the query (case and diacritics ignored); every position for a query without words.
    std::vector<std::size_t> matching(std::string_view query) const;
    // The same among `candidates` only (positions in `items()`, in order, each below its size):
    // for a query that narrows an earlier one (`ClipboardSearch::narrows`), the earlier one's
    // matches give the same positions as `matching(query)`.
    std::vector<std::size_t> matchingAmong(std::string_view query,
                                           const std::vector<std::size_t>& candidates) const;
    // The items at `matching(query)`.
    std::vector<ClipboardItem> filter(std::string_view query) const;

    // Whether `a` stands before `b` in the list.
    static bool precedes(const ClipboardItem& a, const ClipboardItem& b);

private:
    std::vector<ClipboardItem> items_;
    // The folded preview text of the item at the same position.
    std::vector<std::string> folded_;
};

} // namespace corvella
