/*
 * Keeps the shelf in a vector searched linearly with ShelfItem's equality, so two spellings of one
 * accented name count as one item. The constructor fills it through add(), which turns away
 * duplicates first and trims from the front last. What was trimmed is known only from add()'s
 * return value.
 */
#include "CorvellaCore/DropZone/DropShelf.h"

#include <algorithm>
#include <iterator>

namespace corvella {

DropShelf::DropShelf(const std::vector<ShelfItem>& items) {
    add(items);
}

bool DropShelf::contains(const ShelfItem& item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

std::vector<ShelfItem> DropShelf::add(const std::vector<ShelfItem>& items) {
    for (const ShelfItem& item : items) {
        if (!contains(item))
            items_.push_back(item);
    }
    if (items_.size() <= limit)
        return {};
    const auto excess = static_cast<std::ptrdiff_t>(items_.size() - limit);
    // With 49 held and 3 new items, 52 - 50 = 2 oldest are moved out. The erase must follow, since
    // moved-from items still occupy their slots.
    std::vector<ShelfItem> fallen(std::make_move_iterator(items_.begin()),
                                  std::make_move_iterator(items_.begin() + excess));
    items_.erase(items_.begin(), items_.begin() + excess);
    return fallen;
}

void DropShelf::remove(const std::vector<ShelfItem>& items) {
    if (items.empty())
        return;
    std::erase_if(items_, [&](const ShelfItem& held) {
        return std::find(items.begin(), items.end(), held) != items.end();
    });
}

void DropShelf::replace(const ShelfItem& old, const ShelfItem& replacement) {
    const auto found = std::find(items_.begin(), items_.end(), old);
    if (found == items_.end())
        return;
    if (contains(replacement)) {
        items_.erase(found);
        return;
    }
    *found = replacement;
}

} // namespace corvella
