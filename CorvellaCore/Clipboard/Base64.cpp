/*
 * Converts between bytes and base64 text by packing three bytes, or four letters, into one 24-bit
 * group and cutting it up again. Both directions rest on the same alphabet: encoding indexes it,
 * and decoding uses a reverse table built from it at compile time. Decoding accepts just the
 * spelling that encoding produces, so each byte sequence has exactly one accepted text.
 */
#include "CorvellaCore/Clipboard/Base64.h"

#include <array>

namespace corvella::Base64 {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each possible byte to its 6-bit value, or to -1 when it is not in the alphabet. "=" is also
// -1, which is how decode refuses misplaced padding.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto decodeTable = makeDecodeTable();

} // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 letters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += alphabet[(group >> 6) & 0x3F];
        out += alphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills two letters, the second padded with four zero bits: 0x4D becomes "TQ==".
    if (rest == 1) {
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += alphabet[(group >> 6) & 0x3F];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    // Empty text passes this test and decodes to an empty vector, not to none.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // Padding is recognised in the last group only, and at most two characters of it. In
        // "T===" the second "=" is therefore looked up as a letter and refused.
        if (last) {
            if (text[i + 3] == '=')
                padding = text[i + 2] == '=' ? 2 : 1;
        }
        std::uint32_t group = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + static_cast<std::size_t>(j)];
            std::int8_t value = 0;
            if (j >= 4 - padding) {
                value = 0; // the padding itself
            } else {
                // The cast keeps bytes from 0x80 up from becoming negative indexes where char is
                // signed.
                value = decodeTable[static_cast<unsigned char>(c)];
                if (value < 0)
                    return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        // Bits that no output byte takes must be zero: "TQ==" gives the group 0x4D0000 and passes,
        // "TR==" gives 0x4D1000 and is refused.
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>((group >> 8) & 0xFF));
        else if ((group & 0xFFFF) != 0)
            return std::nullopt;
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(group & 0xFF));
        else if ((group & 0xFF) != 0)
            return std::nullopt;
    }
    return out;
}

} // namespace corvella::Base64
