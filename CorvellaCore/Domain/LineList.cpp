/*
 * Joins items into line-separated text and splits such text again; an item that itself holds a
 * line feed comes back as several.
 */
#include "CorvellaCore/Domain/LineList.h"

#include "CorvellaCore/Domain/TextJoin.h"

namespace corvella::LineList {

std::string join(const std::vector<std::string>& items) {
    return joined(items, "\n");
}

std::vector<std::string> splitKeepingEmpty(std::string_view text) {
    std::vector<std::string> items;
    // The loop below would otherwise return one empty piece for the empty text.
    if (text.empty())
        return items;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        // The rest after the last line feed is always a piece: "a\n" gives "a" and "".
        if (end == std::string_view::npos) {
            items.emplace_back(text.substr(start));
            return items;
        }
        items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> splitDroppingEmpty(std::string_view text) {
    std::vector<std::string> items;
    for (std::string& item : splitKeepingEmpty(text)) {
        if (!item.empty())
            items.push_back(std::move(item));
    }
    return items;
}

} // namespace corvella::LineList
