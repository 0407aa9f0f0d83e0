#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSession.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::KeepAwakeSessionRecord {

// The furthest ahead of now that a stored end may lie and still be brought back. Far beyond any
// session length the program offers; an end beyond it is a damaged record, not a session.
inline constexpr double longestResumedSeconds = 366.0 * 24 * 60 * 60;

// "<boot>|-" for a session without end, else "<boot>|<end>" with the end in whole seconds since
// 1970, rounded up. An end too large for a 64-bit count is written as the largest one, which never
// decodes.
std::string encode(const KeepAwakeSession& session, std::int64_t bootTime);

// The session of a stored text, or absent when the text is malformed, belongs to another boot, or
// its end is not later than `now`, not a finite decimal number, or absurdly far ahead.
std::optional<KeepAwakeSession> decode(std::string_view text, std::int64_t bootTime, Date now);

} // namespace corvella::KeepAwakeSessionRecord
