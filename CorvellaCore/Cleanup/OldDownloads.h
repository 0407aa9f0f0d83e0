#pragma once

#include "CorvellaCore/Domain/Date.h"

#include <array>

namespace corvella::OldDownloads {

// The ages, in days, the old-downloads search offers, in the order shown.
inline constexpr std::array<int, 4> ageChoices{7, 30, 90, 180};

// Something added at `added` is old on `now` when more than `days` whole days (of 86,400 seconds)
// have passed; exactly `days` days is not old yet.
bool isOld(Date added, int days, Date now);

} // namespace corvella::OldDownloads
