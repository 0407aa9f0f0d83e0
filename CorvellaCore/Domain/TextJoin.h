#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// The items with `separator` between each two of them (an empty item keeps its separators).
inline std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

} // namespace corvella
