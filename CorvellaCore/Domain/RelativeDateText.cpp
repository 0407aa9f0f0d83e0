/*
 * Words the distance between two dates as a phrase in a given language. format() picks a unit and
 * a signed count, then lets ICU's formatter for the locale word them, and finally adjusts the
 * first letter. A failure in ICU's wording gives an empty text.
 */
#include "CorvellaCore/Domain/RelativeDateText.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>

namespace corvella::RelativeDateText {

namespace {

struct Unit {
    URelativeDateTimeUnit unit;
    double seconds;
};

// Must run from largest to smallest, because format() takes the first unit that fits, and must end
// with seconds, its fallback.
constexpr std::array<Unit, 7> units{{
    {UDAT_REL_UNIT_YEAR, 365.0 * 86'400},
    {UDAT_REL_UNIT_MONTH, 30.0 * 86'400},
    {UDAT_REL_UNIT_WEEK, 7.0 * 86'400},
    {UDAT_REL_UNIT_DAY, 86'400},
    {UDAT_REL_UNIT_HOUR, 3'600},
    {UDAT_REL_UNIT_MINUTE, 60},
    {UDAT_REL_UNIT_SECOND, 1},
}};

std::unique_ptr<icu::RelativeDateTimeFormatter> makeFormatter(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(locale, nullptr, UDAT_STYLE_LONG,
                                                                      UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return nullptr;
    return formatter;
}

} // namespace

std::string format(Date date, Date now, const std::string& localeName) {
    double offset = date.secondsSince1970 - now.secondsSince1970;
    if (!std::isfinite(offset))
        offset = 0;
    // Kept when no unit fits, which means less than a second apart: the count is then 0 and the
    // phrase is "now".
    Unit chosen = units.back();
    double count = std::trunc(offset);
    for (const Unit& unit : units) {
        // Negative for the past. An offset of -100,000 seconds gives 0 for year, month and week,
        // then -1 day (from -1.16), so the phrase is "yesterday".
        const double whole = std::trunc(offset / unit.seconds);
        if (whole != 0) {
            chosen = unit;
            count = whole;
            break;
        }
    }

    icu::Locale locale = icu::Locale::createCanonical(localeName.c_str());
    // A name that yields no language, or the "C" locale, is replaced by US English before a
    // formatter is made.
    if (locale.isBogus() || std::string(locale.getLanguage()).empty() ||
        std::string(locale.getLanguage()) == "c")
        locale = icu::Locale::getUS();
    auto formatter = makeFormatter(locale);
    if (!formatter)
        formatter = makeFormatter(icu::Locale::getUS());
    if (!formatter)
        return {};

    icu::UnicodeString phrase;
    UErrorCode status = U_ZERO_ERROR;
    // format() uses named phrases where the language has them; formatNumeric() would write "1 day
    // ago" instead of "yesterday".
    formatter->format(count, chosen.unit, phrase, status);
    if (U_FAILURE(status))
        return {};
    // The phrase stands inside a sentence: a capital that some languages' data begin it with goes.
    if (phrase.length() > 1 && u_isupper(phrase.char32At(0)) &&
        !u_isupper(phrase.char32At(phrase.moveIndex32(0, 1))))
        phrase.replace(0, U16_LENGTH(phrase.char32At(0)), icu::UnicodeString(u_tolower(phrase.char32At(0))));
    std::string text;
    phrase.toUTF8String(text);
    return text;
}

} // namespace corvella::RelativeDateText
