#include "CorvellaCore/Domain/PlainByteCount.h"

#include "CorvellaCore/Domain/ByteCountText.h"

#include <limits>

namespace corvella::PlainByteCount {

std::string format(std::int64_t bytes) {
    if (bytes == 0)
        return "Zero KB";
    if (bytes < 0) {
        // The most negative count has no positive counterpart; one byte less is written the same.
        const std::int64_t size = bytes == std::numeric_limits<std::int64_t>::min()
                                      ? std::numeric_limits<std::int64_t>::max()
                                      : -bytes;
        return "-" + format(size);
    }
    if (bytes == 1)
        return "1 byte";
    if (bytes < 1'000)
        return std::to_string(bytes) + " bytes";
    return ByteCountText::format(bytes);
}

} // namespace corvella::PlainByteCount
