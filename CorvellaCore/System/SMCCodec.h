#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The system management controller's 80-byte parameter block and the decoding of its values.
namespace corvella::SMCCodec {

// A failure of the controller: its service is missing, it cannot be opened, a call returned a
// non-zero code, or a key is unknown, too short for its type or of a type that is not decoded. The
// kind of the controller's failed calls.
class SMCError {
public:
    enum class Kind { openFailed, callFailed, keyNotFound, serviceNotFound };

    static SMCError openFailed(std::int32_t code);
    static SMCError callFailed(std::int32_t code);
    static SMCError keyNotFound(std::string key);
    static SMCError serviceNotFound();

    Kind kind() const { return kind_; }
    // The return code of openFailed and callFailed.
    std::int32_t code() const { return code_; }
    // The key, and for an undecoded type a note on it, of keyNotFound.
    const std::string& key() const { return key_; }
    // The failure in words, for the log.
    std::string message() const;
    // This error as a failure, with its words.
    Failed<SMCError> failed() const { return {*this, message()}; }

    bool operator==(const SMCError& other) const {
        return kind_ == other.kind_ && code_ == other.code_ && key_ == other.key_;
    }

private:
    SMCError(Kind kind, std::int32_t code, std::string key)
        : kind_(kind), code_(code), key_(std::move(key)) {}

    Kind kind_;
    std::int32_t code_;
    std::string key_;
};

inline constexpr std::uint8_t commandReadKeyInfo = 9;
inline constexpr std::uint8_t commandReadBytes = 5;
inline constexpr std::uint32_t callSelector = 2;

using Block = std::array<std::uint8_t, 80>;

// The fields of the block that requests set and replies are read for.
struct Param {
    std::uint32_t key = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t dataType = 0;
    std::uint8_t result = 0;
    std::uint8_t status = 0;
    std::uint8_t command = 0;
    std::uint32_t data32 = 0;
    std::array<std::uint8_t, 32> bytes{};

    bool operator==(const Param&) const = default;
};

// Little-endian at fixed offsets: key 0, data size 28, data type 32, result 40, status 41,
// command 42, 32-bit data 44, bytes 48 to 79; every other byte 0.
Block encodeParam(const Param& param);
Param decodeParam(const Block& block);

// The first four characters' bytes folded as accumulator × 256 + byte (first most significant).
std::uint32_t fourCC(std::string_view key);
// The type's four bytes from the most significant down, a zero byte as a space; "????" when
// they are not ASCII.
std::string typeText(std::uint32_t dataType);

// The number a key's bytes hold: "flt " (4 bytes, little-endian float), "sp78" (2 bytes,
// big-endian signed / 256) or "ui8 " (1 byte). keyNotFound(key) when the value is shorter than its
// type needs, and keyNotFound with a note for any other type.
Expected<double, SMCError> decodeValue(std::string_view key, const std::vector<std::uint8_t>& bytes, std::string_view type,
                   std::uint32_t size);

// The processor-temperature keys, in the order they are tried.
const std::vector<std::string>& candidateTempKeys();

} // namespace corvella::SMCCodec
