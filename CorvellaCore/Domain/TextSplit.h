#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// The pieces of `text` between separators, the empty ones left out: "a::b:" gives "a" and "b".
inline std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace corvella
