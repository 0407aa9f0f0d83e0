#pragma once

#include "Host/Pasteboard.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::test {

// The bytes of a text, as the pasteboard carries them.
inline std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// One type of pasteboard contents with its bytes.
inline host::PasteboardData entry(std::string_view type, std::vector<std::uint8_t> data) {
    return host::PasteboardData{std::string(type), std::move(data)};
}

} // namespace corvella::test
