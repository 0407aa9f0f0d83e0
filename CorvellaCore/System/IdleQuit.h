#pragma once

#include "CorvellaCore/Domain/Date.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::IdleQuit {

// The stored text of the idle-quit rules (bundle identifier -> idle minutes): one
// "identifier=minutes" line per rule in ascending identifier order, joined by line feeds, with no
// line feed after the last line. No rules give the empty text.
std::string encode(const std::map<std::string, std::int64_t>& rules);

// Reads the stored text back. A line yields a rule only when, after splitting it at every "=" and
// dropping the empty pieces, exactly two pieces remain and the second is a decimal integer of at
// least 1; other lines are skipped. The identifier is kept verbatim; the last line wins.
std::map<std::string, std::int64_t> decode(std::string_view text);

// The only lengths the rules editor offers, in minutes.
inline constexpr std::array<std::int64_t, 5> minuteChoices = {15, 30, 60, 120, 240};

// The length a new rule starts with, in minutes.
inline constexpr std::int64_t newRuleMinutes = 60;

// The position of `minutes` among `minuteChoices`; absent for any other length.
std::optional<std::size_t> choiceIndex(std::int64_t minutes);

// This program's own identifier on this desktop: the name of its desktop entry.
inline constexpr std::string_view ownDesktopIdentifier = "corvella";

// The applications of `chosen` that get a new rule, in the order chosen: each once, and never one
// without an identifier, one that has a rule already, the file manager or this program itself
// (under either of its identifiers).
std::vector<std::string> additions(const std::map<std::string, std::int64_t>& rules,
                                   const std::vector<std::string>& chosen);

// The seconds of a rule's minutes; absent when they do not fit (such a rule never falls due).
std::optional<std::int64_t> ruleSeconds(std::int64_t minutes);

// The applications to ask to quit now, in ascending identifier order: running, not in front, not
// asked yet, seen in use, and unused for at least their rule's time.
std::vector<std::string> due(const std::map<std::string, std::int64_t>& rules,
                             const std::map<std::string, Date>& lastUsed, const std::set<std::string>& running,
                             const std::optional<std::string>& frontmost, const std::set<std::string>& asked,
                             Date now);

// The earliest moment a rule can fall due, already passed or not; absent when none can.
std::optional<Date> nextDeadline(const std::map<std::string, std::int64_t>& rules,
                                 const std::map<std::string, Date>& lastUsed, const std::set<std::string>& running,
                                 const std::optional<std::string>& frontmost, const std::set<std::string>& asked);

} // namespace corvella::IdleQuit
