#pragma once

#include <concepts>
#include <limits>
#include <utility>

namespace corvella {

// `count` as the int that tr("%n") takes, the largest int for a count beyond it.
template <std::integral Count>
constexpr int pluralCount(Count count) {
    return std::cmp_greater(count, std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(count);
}

} // namespace corvella
