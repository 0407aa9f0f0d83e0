#include "CorvellaCore/Extract/ExtractReserve.h"

#include <algorithm>

namespace corvella::ExtractReserve {

namespace {

// How many spells of writing at the last pace the space above the reserve must still hold.
constexpr std::int64_t spellsAhead = 3;

// The larger of a twentieth of `capacity` and `least`, `least` being cut to a tenth of it.
std::int64_t kept(std::int64_t capacity, std::int64_t least) {
    if (capacity <= 0)
        return 0;
    const std::int64_t share = capacity / 20;
    const std::int64_t smallVolumeFloor = std::min(least, capacity / 10);
    return std::max(share, smallVolumeFloor);
}

} // namespace

std::int64_t forVolume(std::int64_t capacity) {
    return kept(capacity, floor);
}

std::int64_t forEntries(std::int64_t capacity) {
    return kept(capacity, entryFloor);
}

bool fits(std::uint64_t size, std::int64_t available, std::int64_t reserve) {
    if (available <= reserve)
        return false;
    return size <= static_cast<std::uint64_t>(available - reserve);
}

bool mustStop(std::int64_t available, std::int64_t reserve, std::int64_t usedSinceLastLook) {
    if (available <= reserve)
        return true;
    const std::int64_t left = available - reserve;
    return usedSinceLastLook > 0 && usedSinceLastLook >= left / spellsAhead;
}

} // namespace corvella::ExtractReserve
