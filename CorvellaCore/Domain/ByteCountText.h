#pragma once

#include <cstdint>
#include <string>

namespace corvella::ByteCountText {

// The program's one text for an amount of bytes, used wherever a size is shown: decimal units
// (1 KB = 1000 bytes) from KB to TB, always a number with its unit, "." as the decimal point
// whatever the locale, no grouping separators.
//
// - KB is written whole, MB with up to one decimal, GB and TB with up to two; trailing zeros
//   after the decimal point are dropped ("1.2 GB", "3 MB").
//   Rounding is half up; an amount that rounds up to 1000 of a unit is written in the next one
//   (999,999 bytes is "1 MB"). Amounts beyond the terabytes stay in TB.
// - Zero and negative amounts are "0 KB"; any positive amount below one kilobyte is "1 KB", so
//   something is never written as nothing.
std::string format(std::int64_t bytes);

} // namespace corvella::ByteCountText
