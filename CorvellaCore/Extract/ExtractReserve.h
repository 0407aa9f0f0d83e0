#pragma once

#include <cstdint>

namespace corvella {

// How much of a volume an extraction leaves free, and when a running extraction has to stop to
// leave it: no archive, whatever its headers claim, brings a volume below its reserve.
namespace ExtractReserve {

inline constexpr std::int64_t floor = std::int64_t(1) << 30;

// The bytes kept free on a volume of `capacity` bytes: the larger of 1 GiB and 5% of the volume.
// Where 1 GiB would be a tenth of the volume or more (under 10 GiB: a memory card, a RAM disk),
// the floor is a tenth of the volume instead, so that a small volume still takes archives while
// its last tenth stays free. Grows with the volume; 0 for a volume of no size.
std::int64_t forVolume(std::int64_t capacity);

inline constexpr std::int64_t entryFloor = std::int64_t(1) << 16;

// The entries (inodes) kept free on a volume that has `capacity` of them, by the same rule: the
// larger of 65,536 and 5% of them, or a tenth of them where 65,536 would be more than that. An
// archive of many empty files takes entries long before it takes space.
std::int64_t forEntries(std::int64_t capacity);

// Whether `size` bytes (or entries) can be written where `available` are free without going below
// `reserve`.
bool fits(std::uint64_t size, std::int64_t available, std::int64_t reserve);

// Whether a running extraction must stop now, looking at the volume every so often: `available`
// bytes are free, and `usedSinceLastLook` went since the look before. It stops when the space
// left above the reserve would not last three more such spells: one until the next look, one for
// the stop to take hold, and one for a pace that quickens.
bool mustStop(std::int64_t available, std::int64_t reserve, std::int64_t usedSinceLastLook);

} // namespace ExtractReserve

} // namespace corvella
