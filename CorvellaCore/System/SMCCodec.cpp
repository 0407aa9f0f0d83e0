/*
 * Converts between the controller's raw 80-byte block and typed fields, and turns the bytes of a
 * key into a number. A key name becomes its 32-bit code through `fourCC`, the code travels in a
 * `Param`, and the type code of a reply becomes text through `typeText`, which `decodeValue`
 * compares to choose a decoding. Failures are carried as `SMCError` values. Nothing here talks to
 * the controller itself.
 */
#include "CorvellaCore/System/SMCCodec.h"

#include <bit>
#include <cstring>

namespace corvella::SMCCodec {

namespace {

// Writes the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
// The caller must leave room for four bytes after `offset`.
void put32(Block& block, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const Block& block, std::size_t offset) {
    std::uint32_t value = 0;
    // Widened before the shift, since a byte would otherwise be promoted to a signed int and
    // shifted into its sign bit.
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
    return value;
}

} // namespace

std::string SMCError::message() const {
    switch (kind_) {
    case Kind::openFailed:
        return "controller open failed: " + std::to_string(code_);
    case Kind::callFailed:
        return "controller call failed: " + std::to_string(code_);
    case Kind::keyNotFound:
        return "controller key not found: " + key_;
    case Kind::serviceNotFound:
        return "controller not found";
    }
    return "controller error";
}

// The constructor is private, so these four functions fix which fields a kind uses and leave the
// rest zero or empty, which keeps equality by all three fields meaningful.
SMCError SMCError::openFailed(std::int32_t code) {
    return {Kind::openFailed, code, {}};
}
SMCError SMCError::callFailed(std::int32_t code) {
    return {Kind::callFailed, code, {}};
}
SMCError SMCError::keyNotFound(std::string key) {
    return {Kind::keyNotFound, 0, std::move(key)};
}
SMCError SMCError::serviceNotFound() {
    return {Kind::serviceNotFound, 0, {}};
}

Block encodeParam(const Param& param) {
    // Zeroed first because the gaps at 4 to 27, 36 to 39 and 43 are not written below.
    Block block{};
    put32(block, 0, param.key);
    put32(block, 28, param.dataSize);
    put32(block, 32, param.dataType);
    block[40] = param.result;
    block[41] = param.status;
    block[42] = param.command;
    put32(block, 44, param.data32);
    // 48 + 32 = 80, so the data ends exactly at the end of the block.
    std::memcpy(block.data() + 48, param.bytes.data(), param.bytes.size());
    return block;
}

Param decodeParam(const Block& block) {
    Param param;
    param.key = get32(block, 0);
    param.dataSize = get32(block, 28);
    param.dataType = get32(block, 32);
    param.result = block[40];
    param.status = block[41];
    param.command = block[42];
    param.data32 = get32(block, 44);
    std::memcpy(param.bytes.data(), block.data() + 48, param.bytes.size());
    return param;
}

std::uint32_t fourCC(std::string_view key) {
    // The first four characters, as UTF-8: a character's continuation bytes belong to it.
    std::size_t end = 0;
    for (int characters = 0; characters < 4 && end < key.size(); ++characters) {
        ++end;
        while (end < key.size() && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80)
            ++end;
    }
    // "Tp09" gives 0x54703039. A shorter key is not padded, so "A" gives 65; with multi-byte
    // characters the earliest bytes drop out of the 32 bits.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < end; ++i)
        value = value * 256 + static_cast<unsigned char>(key[i]);
    return value;
}

std::string typeText(std::uint32_t dataType) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<std::uint8_t>(dataType >> shift);
        if (byte >= 0x80)
            return "????";
        // 0x75693800 becomes "ui8 " with its trailing space, the spelling `decodeValue` compares
        // with.
        text.push_back(byte == 0 ? ' ' : static_cast<char>(byte));
    }
    return text;
}

Expected<double, SMCError> decodeValue(std::string_view key, const std::vector<std::uint8_t>& bytes,
                                       std::string_view type, std::uint32_t size) {
    // Both the declared size and the bytes at hand must suffice, so the indexing below stays in
    // range.
    const auto lacks = [&](std::uint32_t count) { return size < count || bytes.size() < count; };
    const Failed<SMCError> tooShort = SMCError::keyNotFound(std::string(key)).failed();
    if (type == "flt ") {
        if (lacks(4))
            return tooShort;
        // Joined by shifts to be independent of host byte order: 00 00 48 42 gives 0x42480000,
        // which is 50.0.
        const std::uint32_t raw =
            static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        return static_cast<double>(std::bit_cast<float>(raw));
    }
    if (type == "sp78") {
        if (lacks(2))
            return tooShort;
        // The signed cast keeps negative values: 32 80 gives 12928 / 256 = 50.5, and FF 00 gives
        // -1.
        const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
        return static_cast<double>(raw) / 256.0;
    }
    if (type == "ui8 ") {
        if (lacks(1))
            return tooShort;
        return static_cast<double>(bytes[0]);
    }
    return SMCError::keyNotFound(std::string(key) + " (unhandled type '" + std::string(type) + "', " +
                                 std::to_string(size) + " bytes)")
        .failed();
}

const std::vector<std::string>& candidateTempKeys() {
    // Built on the first call and kept, so the returned reference stays valid. Case matters:
    // "TCXC" and "TCXc" are different codes.
    static const std::vector<std::string> keys = {"Tp09", "Tp0T", "Tc0a", "Tc0b",
                                                  "TC0P", "TC0D", "TCXC", "TCXc"};
    return keys;
}

} // namespace corvella::SMCCodec
