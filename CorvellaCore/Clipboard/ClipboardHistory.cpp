/*
 * Keeps the history sorted in memory and answers searches over it. Two parallel vectors carry the
 * state: folded_[i] is the search form of items_[i], so place and remove apply the same shift,
 * insertion or erasure to both. The order is defined in precedes alone, and place scans for the
 * first item the new one precedes, which needs a list already in that order. Searches yield
 * positions, which lose their meaning once the list changes.
 */
#include "CorvellaCore/Clipboard/ClipboardHistory.h"

#include "CorvellaCore/Clipboard/ClipboardSearch.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace corvella {

// Nothing is sorted here, so the items have to arrive in the order of precedes, on which place
// relies.
ClipboardHistory::ClipboardHistory(std::vector<ClipboardItem> items) : items_(std::move(items)) {
    folded_.reserve(items_.size());
    for (const auto& item : items_)
        folded_.push_back(ClipboardSearch::fold(item.preview.text));
}

bool ClipboardHistory::precedes(const ClipboardItem& a, const ClipboardItem& b) {
    if (a.isPinned != b.isPinned)
        return a.isPinned;
    if (a.lastUsed.secondsSince1970 != b.lastUsed.secondsSince1970)
        return a.lastUsed.secondsSince1970 > b.lastUsed.secondsSince1970;
    // Breaks ties between equal times, so two rows with different ids have a definite order. An
    // item does not precede itself.
    return a.id > b.id;
}

const ClipboardItem* ClipboardHistory::find(std::int64_t id) const {
    const auto found = std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item.id == id; });
    // Points into items_, so a later place or remove can leave it dangling or aimed at another
    // item.
    return found == items_.end() ? nullptr : &*found;
}

bool ClipboardHistory::place(ClipboardItem item) {
    const auto sameId = [&item](const ClipboardItem& other) { return other.id == item.id; };
    const auto existing = std::find_if(items_.begin(), items_.end(), sameId);
    if (existing != items_.end()) {
        const auto from = static_cast<std::size_t>(std::distance(items_.begin(), existing));
        // A row keeps the preview of its first recording; fold again only if it differs.
        if (existing->preview.text != item.preview.text)
            folded_[from] = ClipboardSearch::fold(item.preview.text);
        // Compared before anything moves, because the shift below overwrites the old entry.
        const bool same = *existing == item;
        // Where it goes among the others, which keep their order.
        std::size_t to = 0;
        // In A B C D, a C that is now the newest stops at once with to = 0. An A that now belongs
        // after C stops at D with 3, which the step below lowers to 2, giving B C A D. An item
        // that keeps its place also stops one past it and is brought back to from.
        while (to < items_.size() && (to == from || !precedes(item, items_[to])))
            ++to;
        if (to > from)
            --to; // counted with its own old place, which it leaves
        // Only the items between its old place and its new one shift, by one.
        std::string folded = std::move(folded_[from]);
        const auto at = [](auto& list, std::size_t index) {
            return list.begin() + static_cast<std::ptrdiff_t>(index);
        };
        // Moving up shifts the items between one place down, copying from the back so that none is
        // overwritten before it has moved. Moving down is the mirror case and goes from the front.
        if (to < from) {
            std::move_backward(at(items_, to), at(items_, from), at(items_, from + 1));
            std::move_backward(at(folded_, to), at(folded_, from), at(folded_, from + 1));
        } else if (to > from) {
            std::move(at(items_, from + 1), at(items_, to + 1), at(items_, from));
            std::move(at(folded_, from + 1), at(folded_, to + 1), at(folded_, from));
        }
        items_[to] = std::move(item);
        folded_[to] = std::move(folded);
        return !(same && to == from);
    }
    // Folded before the insertion, which moves the text out of item.
    std::string folded = ClipboardSearch::fold(item.preview.text);
    const auto to = std::distance(
        items_.begin(), std::find_if(items_.begin(), items_.end(),
                                     [&item](const ClipboardItem& other) { return precedes(item, other); }));
    items_.insert(items_.begin() + to, std::move(item));
    folded_.insert(folded_.begin() + to, std::move(folded));
    return true;
}

bool ClipboardHistory::remove(std::int64_t id) {
    return remove(std::vector<std::int64_t>{id});
}

bool ClipboardHistory::remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty())
        return false;
    if (ids.size() == 1) {
        // One row, most often the oldest one pruned after a copy: looked for from the end.
        const auto found = std::find_if(items_.rbegin(), items_.rend(),
                                        [id = ids.front()](const ClipboardItem& item) { return item.id == id; });
        if (found == items_.rend())
            return false;
        // The base of a reverse iterator lies one past its element: for the last of 5 items it is
        // end(), so 5 - 1 gives index 4.
        const auto at = std::distance(items_.begin(), found.base()) - 1;
        items_.erase(items_.begin() + at);
        folded_.erase(folded_.begin() + at);
        return true;
    }
    const std::unordered_set<std::int64_t> gone(ids.begin(), ids.end());
    // The next free slot. Survivors slide forward in one pass and keep their order; with index 1
    // of 4 removed, 2 and 3 move to 1 and 2, and kept ends at 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (gone.contains(items_[i].id))
            continue;
        // Avoids moving an item onto itself while nothing has been removed yet.
        if (kept != i) {
            items_[kept] = std::move(items_[i]);
            folded_[kept] = std::move(folded_[i]);
        }
        ++kept;
    }
    const bool changed = kept != items_.size();
    items_.resize(kept);
    folded_.resize(kept);
    return changed;
}

std::vector<std::size_t> ClipboardHistory::matching(std::string_view query) const {
    const auto words = ClipboardSearch::foldedWords(query);
    std::vector<std::size_t> positions;
    // Only a first guess at the number of matches; the vector grows when there are more.
    positions.reserve(words.empty() ? items_.size() : items_.size() / 4);
    for (std::size_t i = 0; i < folded_.size(); ++i)
        if (ClipboardSearch::containsAll(folded_[i], words))
            positions.push_back(i);
    return positions;
}

std::vector<std::size_t> ClipboardHistory::matchingAmong(std::string_view query,
                                                         const std::vector<std::size_t>& candidates) const {
    const auto words = ClipboardSearch::foldedWords(query);
    if (words.empty())
        return candidates;
    std::vector<std::size_t> positions;
    positions.reserve(candidates.size());
    // Candidates index folded_ without a bounds check, so they must come from the list as it now
    // stands. Their order carries over to the result.
    for (const std::size_t i : candidates)
        if (ClipboardSearch::containsAll(folded_[i], words))
            positions.push_back(i);
    return positions;
}

std::vector<ClipboardItem> ClipboardHistory::filter(std::string_view query) const {
    std::vector<ClipboardItem> result;
    for (const std::size_t position : matching(query))
        result.push_back(items_[position]);
    return result;
}

} // namespace corvella
