#pragma once

#include "CorvellaCore/Domain/Date.h"

#include <string>

namespace corvella::RelativeDateText {

// `date` as a phrase relative to `now` in the language of `localeName` (a BCP 47 or ICU locale
// name such as "en", "en_US" or "vi"), in the named, wide style: "now", "yesterday",
// "3 hours ago", "last week", "in 2 days". The unit is the largest one of which at least one
// whole unit lies between the two dates (year, month, week, day, hour, minute, second; a month
// is counted as 30 days and a year as 365), and the count is truncated toward zero. An unknown
// locale falls back to English. The phrase is made to stand inside a sentence: a leading capital
// that a language's data gives it ("Hôm qua") is lowered.
std::string format(Date date, Date now, const std::string& localeName);

} // namespace corvella::RelativeDateText
