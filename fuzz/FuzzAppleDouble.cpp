// AppleDouble companions of any bytes: every offset is checked, so reading one ends without
// touching memory outside the data.
#include "CorvellaCore/Extract/AppleDouble.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that reading one byte too far is caught.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const auto& [name, value] : AppleDouble::attributes(bytes))
        total += name.size() + value.size();
    // Every value is a part of the data; the names are short.
    if (total > size * 2 + 1024 * 1024)
        std::abort();
    return 0;
}
