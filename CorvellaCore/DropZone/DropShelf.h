#pragma once

#include "CorvellaCore/DropZone/ShelfItem.h"

#include <cstddef>
#include <vector>

namespace corvella {

// The shelf's contents, oldest first: never two equal items, never more than `limit`.
class DropShelf {
public:
    static constexpr std::size_t limit = 50;

    DropShelf() = default;
    // Adds the items by the rule of add(), dropping what falls off.
    explicit DropShelf(const std::vector<ShelfItem>& items);

    const std::vector<ShelfItem>& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    bool contains(const ShelfItem& item) const;

    // Appends the items not already held (an item added again keeps its old place) and returns the
    // oldest items beyond the limit, oldest first.
    std::vector<ShelfItem> add(const std::vector<ShelfItem>& items);
    // Takes off every item equal to one of the given ones.
    void remove(const std::vector<ShelfItem>& items);
    // Puts `replacement` in the place of the first item equal to `old`; when `replacement` is held
    // already, the old item is taken off instead.
    void replace(const ShelfItem& old, const ShelfItem& replacement);

    bool operator==(const DropShelf&) const = default;

private:
    std::vector<ShelfItem> items_;
};

} // namespace corvella
