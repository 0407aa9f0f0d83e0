#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lists stored or exported as one text, one item a line.
namespace corvella::LineList {

// The items joined with line feeds, no line feed after the last.
std::string join(const std::vector<std::string>& items);
// Splits at every line feed, keeping empty pieces; the empty text is no piece at all.
std::vector<std::string> splitKeepingEmpty(std::string_view text);
// Splits at every line feed and leaves out the empty pieces.
std::vector<std::string> splitDroppingEmpty(std::string_view text);

} // namespace corvella::LineList
