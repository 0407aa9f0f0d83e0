#pragma once

#include "CorvellaCore/Clipboard/ClipboardItem.h"

#include <string>
#include <string_view>
#include <vector>

// The history list's search over the items' preview texts.
namespace corvella::ClipboardSearch {

// The items, in their order, whose preview text contains every word of `query` (words split at
// Unicode white space), ignoring case and diacritics. A query without words keeps every item.
std::vector<ClipboardItem> filter(const std::vector<ClipboardItem>& items, std::string_view query);

// The folded words of a query (see `fold`); none for a query without words.
std::vector<std::string> foldedWords(std::string_view query);

// Whether an already folded text contains every one of the folded words.
bool containsAll(std::string_view foldedText, const std::vector<std::string>& foldedWords);

// Whether every text that contains all of `laterWords` contains all of `earlierWords` too (each
// earlier word is part of a later one), so a search for the later words need only look among the
// matches of the earlier ones: typing on at the end of a query, or adding a word, narrows it.
bool narrows(const std::vector<std::string>& earlierWords, const std::vector<std::string>& laterWords);

// The words of a query: split at every Unicode white space character, empty pieces dropped.
std::vector<std::string> words(std::string_view query);

// A UTF-8 text with case folded and diacritics removed (canonical decomposition, nonspacing marks
// dropped), so that two texts that differ only in those compare equal. Malformed bytes become
// U+FFFD.
std::string fold(std::string_view text);

} // namespace corvella::ClipboardSearch
