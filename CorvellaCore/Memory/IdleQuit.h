#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace corvella::IdleQuit {

// The stored text of the idle-quit rules (bundle identifier -> idle minutes): one
// "identifier=minutes" line per rule in ascending identifier order, joined by line feeds, with no
// line feed after the last line. No rules give the empty text.
std::string encode(const std::map<std::string, std::int64_t>& rules);

// Reads the stored text back. A line yields a rule only when, after splitting it at every "=" and
// dropping the empty pieces, exactly two pieces remain and the second is a decimal integer of at
// least 1; other lines are skipped. The identifier is kept verbatim; the last line wins.
std::map<std::string, std::int64_t> decode(std::string_view text);

} // namespace corvella::IdleQuit
