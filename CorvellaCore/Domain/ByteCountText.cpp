/*
 * Turns a byte count into short decimal text such as "1.3 MB". The value picks a starting unit, is
 * rounded to an integer count of that unit's smallest shown fraction, and moves up a unit if
 * rounding fills it. Integer arithmetic throughout keeps the result exact and free of the locale.
 */
#include "CorvellaCore/Domain/ByteCountText.h"

#include <array>

namespace corvella::ByteCountText {

namespace {

struct Unit {
    const char* name;
    std::int64_t bytes;
    int fractionDigits;
};

constexpr std::array<Unit, 4> units{{
    {"KB", 1'000, 0},
    {"MB", 1'000'000, 1},
    {"GB", 1'000'000'000, 2},
    {"TB", 1'000'000'000'000, 2},
}};

constexpr std::int64_t powerOfTen(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// `bytes` divided by `divisor`, rounded half up, without overflowing near the top of the range.
std::int64_t roundedQuotient(std::int64_t bytes, std::int64_t divisor) {
    const std::int64_t quotient = bytes / divisor;
    const std::int64_t remainder = bytes % divisor;
    // The threshold is half the divisor, rounded up. 1,250,000 bytes in steps of 100,000 leave
    // 50,000, so 12 becomes 13.
    return remainder >= divisor - divisor / 2 ? quotient + 1 : quotient;
}

} // namespace

std::string format(std::int64_t bytes) {
    if (bytes <= 0)
        return "0 KB";
    if (bytes < 1'000)
        return "1 KB";

    std::size_t index = 0;
    while (index + 1 < units.size() && bytes >= units[index + 1].bytes)
        ++index;

    std::int64_t scaled = 0;
    for (;;) {
        const Unit& unit = units[index];
        const std::int64_t step = powerOfTen(unit.fractionDigits);
        scaled = roundedQuotient(bytes, unit.bytes / step);
        // Rounding can reach 1,000 of a unit: 999,950 bytes round to 1,000 KB, so the next pass
        // gives 1 MB. The last unit has no successor and may exceed 1,000.
        if (scaled < 1'000 * step || index + 1 == units.size())
            break;
        ++index;
    }

    const Unit& unit = units[index];
    const std::int64_t step = powerOfTen(unit.fractionDigits);
    std::string text = std::to_string(scaled / step);
    std::int64_t fraction = scaled % step;
    int digits = unit.fractionDigits;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    if (digits > 0) {
        std::string fractionText = std::to_string(fraction);
        // Restores leading zeros lost as an integer: 1,050,000,000 bytes scale to 105, whose
        // fraction 5 with two digits becomes "05", giving "1.05 GB".
        fractionText.insert(0, static_cast<std::size_t>(digits) - fractionText.size(), '0');
        text += "." + fractionText;
    }
    return text + " " + unit.name;
}

} // namespace corvella::ByteCountText
