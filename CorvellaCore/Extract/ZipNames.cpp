/*
 * Finds the code page in which an archive's non-ASCII names were written and reads the names again
 * with it. Names come in as UTF-8 text taken to be code page 437 readings; storedBytes() turns
 * such a reading back into bytes. encoding() joins those bytes for all names, lets each candidate
 * from ordered() read them, and keeps the one whose text score() rates above the code page 437
 * reading. recovered() then applies the chosen encoding to one name and checks that name by
 * itself. The conversions share converters kept per thread by strictConverter().
 */
#include "CorvellaCore/Extract/ZipNames.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace corvella::ZipNames {

namespace {

// Ties languages to one code page. A language may stand in several rows, as "ru" does, and then
// brings in each of their encodings.
struct Row {
    std::vector<std::string_view> languages;
    ZipEncoding encoding;
};

const std::vector<Row>& codePages() {
    // The order counts: ordered() walks the rows from the top, and a tie that the detector can't
    // settle goes to the earliest. UTF-8 and code page 437 have no row because encoding() handles
    // both apart from the candidates.
    static const std::vector<Row> rows{
        {{"vi"}, ZipEncoding::cp1258},
        {{"ja"}, ZipEncoding::cp932},
        {{"zh-Hans", "zh-CN", "zh-SG", "zh"}, ZipEncoding::gb18030},
        {{"ko"}, ZipEncoding::cp949},
        {{"zh-Hant", "zh-TW", "zh-HK"}, ZipEncoding::cp950},
        {{"ru", "uk", "be", "bg", "sr", "mk"}, ZipEncoding::cp866},
        {{"ru", "uk", "be", "bg", "sr", "mk"}, ZipEncoding::cp1251},
        {{"th"}, ZipEncoding::cp874},
        {{"cs", "sk", "pl", "hu", "sl", "hr", "ro"}, ZipEncoding::cp852},
        {{"de", "fr", "es", "it", "pt", "nl", "sv", "da", "nb", "fi"}, ZipEncoding::cp850},
    };
    return rows;
}

// Characters normal in East Asian file names that cost nothing in scoring.
constexpr std::u32string_view namePunctuation =
    U"\u2013\u2014\u00B7\u2022\u201C\u201D\u2018\u2019\u2026\uFF08\uFF09\u3010\u3011\u300C\u300D\u300E\u300F"
    U"\u3001\u3002\u30FB\u3000\uFF0C\uFF01\uFF1F\uFF1A\uFF1B\u300A\u300B\u3008\u3009\uFF5E";

const char* converterName(ZipEncoding encoding) {
    switch (encoding) {
    case ZipEncoding::utf8:
        return "UTF-8";
    case ZipEncoding::cp437:
        return "ibm-437";
    case ZipEncoding::cp1258:
        return "windows-1258";
    case ZipEncoding::cp932:
        return "windows-932";
    case ZipEncoding::gb18030:
        return "gb18030";
    case ZipEncoding::cp949:
        return "windows-949";
    case ZipEncoding::cp950:
        return "windows-950";
    case ZipEncoding::cp866:
        return "ibm-866";
    case ZipEncoding::cp1251:
        return "windows-1251";
    case ZipEncoding::cp874:
        return "windows-874";
    case ZipEncoding::cp852:
        return "ibm-852";
    case ZipEncoding::cp850:
        return "ibm-850";
    }
    // A value that no case names falls back to UTF-8.
    return "UTF-8";
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Gives null on failure. The handle is owned from the moment it is opened, so the early returns
// close it too. Both directions are made strict because toUnicode() and fromUnicode() draw on the
// same converters.
Converter openStrict(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// A converter that stops at the first byte or character it cannot map, instead of putting a
// substitute in its place, so that an unfit candidate fails rather than reading as something else;
// none when ICU has no such converter. Opening one costs more than converting a name, and an
// archive's names are converted several times each, so every thread keeps those it opened and
// hands them out reset, as good as new. Valid until the thread's next call.
UConverter* strictConverter(const char* name) {
    // The transparent comparison lets the lookup below run on a view, without building a string
    // each time.
    thread_local std::map<std::string, Converter, std::less<>> opened;
    auto found = opened.find(std::string_view(name));
    // A failed open is stored as null as well, so a converter that ICU lacks is asked for only
    // once per thread.
    if (found == opened.end())
        found = opened.emplace(name, openStrict(name)).first;
    if (found->second)
        ucnv_reset(found->second.get());
    return found->second.get();
}

// None means that the converter is missing or that some byte has no reading in this encoding;
// there is no partial result.
std::optional<icu::UnicodeString> toUnicode(const std::string& bytes, const char* name) {
    UConverter* converter = strictConverter(name);
    if (!converter)
        return std::nullopt;
    if (bytes.empty())
        return icu::UnicodeString();
    // Two units per byte and a few to spare. If that were too little, ICU would report an
    // overflow, which counts as a failure below, so a shortened text can't come back.
    std::vector<UChar> buffer(bytes.size() * 2 + 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, buffer.data(), static_cast<int32_t>(buffer.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icu::UnicodeString(buffer.data(), length);
}

// The reverse of toUnicode(), with the same rule: one character without a place in the encoding
// makes the whole text fail.
std::optional<std::string> fromUnicode(const icu::UnicodeString& text, const char* name) {
    UConverter* converter = strictConverter(name);
    if (!converter)
        return std::nullopt;
    if (text.isEmpty())
        return std::string();
    // Four bytes per UTF-16 unit cover the longest forms of UTF-8 and GB18030; the string is cut
    // to the real length afterwards.
    std::string buffer(static_cast<std::size_t>(text.length()) * 4 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, buffer.data(), static_cast<int32_t>(buffer.size()),
                                           text.getBuffer(), text.length(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

// Composes base letters with their marks. If ICU fails, the text comes back unchanged, so callers
// have no error to handle.
icu::UnicodeString nfc(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString result = normalizer->normalize(text, status);
    return U_FAILURE(status) ? text : result;
}

// Joins surrogate pairs into single code points, which lets script() match its ranges above
// U+FFFF.
std::u32string scalars(const icu::UnicodeString& text) {
    std::u32string result;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c;
        U16_NEXT(text.getBuffer(), i, text.length(), c);
        result.push_back(static_cast<char32_t>(c));
    }
    return result;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// Well-formed as ICU's UTF-8 converter and macros define it alike: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool isWellFormedUtf8(const std::string& bytes) {
    const auto* units = reinterpret_cast<const uint8_t*>(bytes.data());
    // U8_NEXT counts in int32_t, so a string too long for that is reported as not well formed.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
    if (static_cast<std::size_t>(length) != bytes.size())
        return false;
    for (int32_t i = 0; i < length;) {
        UChar32 scalar = 0;
        U8_NEXT(units, i, length, scalar);
        if (scalar < 0)
            return false;
    }
    return true;
}

bool isCombiningMark(char32_t c) {
    return c >= 0x300 && c <= 0x36F;
}

std::size_t combiningMarks(const std::u32string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isCombiningMark));
}

bool inRange(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// Tells the letters that earn a point from the rest of the Cyrillic block: U+0419 lies in the main
// range and counts, while U+0409 is in neither set and earns nothing.
bool isCommonCyrillic(char32_t c) {
    static constexpr std::array<char32_t, 12> extra{0x401, 0x451, 0x404, 0x454, 0x406, 0x456,
                                                    0x407, 0x457, 0x490, 0x491, 0x40E, 0x45E};
    return inRange(c, 0x410, 0x44F) || std::find(extra.begin(), extra.end(), c) != extra.end();
}

// What one non-ASCII letter adds to a score. The weights differ by script, so that a reading in
// fewer, wider characters can still outweigh one that turns each byte into a letter.
int points(char32_t c, Script script, ZipEncoding encoding, UConverter* euckr) {
    switch (script) {
    case Script::latin:
    case Script::greek:
    case Script::thai:
        return 1;
    case Script::cyrillic:
        return isCommonCyrillic(c) ? 1 : 0;
    case Script::hangul: {
        // Only a precomposed syllable that EUC-KR can hold earns points. Loose jamo, other
        // syllables and a missing converter all give 0.
        if (!inRange(c, 0xAC00, 0xD7A3) || !euckr)
            return 0;
        UChar units[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, static_cast<UChar32>(c));
        char out[8];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(euckr);
        ucnv_fromUChars(euckr, out, sizeof out, units, length, &status);
        return U_SUCCESS(status) ? 3 : 0;
    }
    case Script::kana:
        // Other East Asian encodings can hold kana too, but it speaks only for code page 932.
        return encoding == ZipEncoding::cp932 ? 3 : 0;
    case Script::han:
        return 2;
    case Script::halfwidthKana:
    case Script::other:
        return 0;
    }
    return 0;
}

bool containsReplacement(const icu::UnicodeString& text) {
    return text.indexOf(static_cast<UChar>(0xFFFD)) >= 0;
}

// Stricter than decode(): bytes may properly encode U+FFFD itself, which the stop callbacks let
// pass, and such a reading is refused here.
std::optional<icu::UnicodeString> readAs(const std::string& bytes, ZipEncoding encoding) {
    auto text = toUnicode(bytes, converterName(encoding));
    if (!text || containsReplacement(*text))
        return std::nullopt;
    return text;
}

// Only these five encodings can be picked by the detector. A tie among others, such as code pages
// 852 and 850, therefore goes to the first of them.
std::optional<ZipEncoding> fromDetectorName(std::string_view name) {
    if (name == "Shift_JIS")
        return ZipEncoding::cp932;
    if (name == "GB18030")
        return ZipEncoding::gb18030;
    if (name == "EUC-KR")
        return ZipEncoding::cp949;
    if (name == "Big5")
        return ZipEncoding::cp950;
    if (name == "windows-1251")
        return ZipEncoding::cp1251;
    return std::nullopt;
}

// Breaks a tie with ICU's charset detector: its first answer that is one of the tied encodings,
// else the first tied encoding.
ZipEncoding detectAmong(const std::string& bytes, const std::vector<ZipEncoding>& tied) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return tied.front();
    // The detector refers to the caller's bytes without copying them, so they must outlive it.
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
    std::optional<ZipEncoding> answer;
    for (int32_t i = 0; U_SUCCESS(status) && matches && i < count && !answer; ++i) {
        UErrorCode nameStatus = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &nameStatus);
        if (U_FAILURE(nameStatus) || !name)
            continue;
        if (auto encoding = fromDetectorName(name);
            encoding && std::find(tied.begin(), tied.end(), *encoding) != tied.end())
            answer = encoding;
    }
    // The matches and their names belong to the detector, so it is closed only once the answer has
    // been taken as a plain value.
    ucsdet_close(detector);
    return answer.value_or(tied.front());
}

} // namespace

std::optional<std::string> decode(const std::string& bytes, ZipEncoding encoding) {
    // Well-formed UTF-8 reads as itself: most names of most archives are, and need no converter.
    if (encoding == ZipEncoding::utf8 && isWellFormedUtf8(bytes))
        return bytes;
    auto text = toUnicode(bytes, converterName(encoding));
    if (!text)
        return std::nullopt;
    return utf8(*text);
}

std::optional<std::string> encode(const std::string& text, ZipEncoding encoding) {
    auto unicode = toUnicode(text, "UTF-8");
    if (!unicode)
        return std::nullopt;
    return fromUnicode(*unicode, converterName(encoding));
}

// Undoes a code page 437 reading: "äá" gives the bytes 84 A0, which code page 866 reads as "Да".
// None when a character has no place in code page 437, so the name can't be such a reading, or
// when all bytes are ASCII and there is nothing to recover.
std::optional<std::string> storedBytes(const std::string& name) {
    auto unicode = toUnicode(name, "UTF-8");
    if (!unicode)
        return std::nullopt;
    // Composed first, because code page 437 has no combining marks: "e" followed by U+0301 would
    // fail, while "é" becomes 82.
    auto bytes = fromUnicode(nfc(*unicode), converterName(ZipEncoding::cp437));
    if (!bytes)
        return std::nullopt;
    if (std::all_of(bytes->begin(), bytes->end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::nullopt;
    return bytes;
}

// Lists each encoding of the table once, those of the preferred languages first. For "ru" and then
// "de" the list starts with cp866, cp1251 and cp850, and the other rows follow in table order.
std::vector<ZipEncoding> ordered(const std::vector<std::string>& preferredLanguages) {
    std::vector<ZipEncoding> result;
    const auto append = [&](ZipEncoding encoding) {
        if (std::find(result.begin(), result.end(), encoding) == result.end())
            result.push_back(encoding);
    };
    for (const std::string& language : preferredLanguages) {
        for (const Row& row : codePages()) {
            const bool matches =
                std::any_of(row.languages.begin(), row.languages.end(), [&](std::string_view code) {
                    // The hyphen keeps the match to whole subtags: "ru-RU" matches "ru", but "rus"
                    // doesn't. Case matters.
                    return language == code || language.starts_with(std::string(code) + "-");
                });
            if (matches)
                append(row.encoding);
        }
    }
    for (const Row& row : codePages())
        append(row.encoding);
    return result;
}

// The ranges don't overlap, so the order of the tests is free. Characters without letters'
// properties may fall inside them; score() asks only about alphabetic ones.
Script script(char32_t c) {
    if (inRange(c, 0x1E00, 0x1EFF) || inRange(c, 0xC0, 0x24F) || inRange(c, 'A', 'Z') || inRange(c, 'a', 'z'))
        return Script::latin;
    if (inRange(c, 0x370, 0x3FF))
        return Script::greek;
    if (inRange(c, 0x400, 0x4FF))
        return Script::cyrillic;
    if (inRange(c, 0xE00, 0xE7F))
        return Script::thai;
    if (inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0x1100, 0x11FF) || inRange(c, 0x3130, 0x318F))
        return Script::hangul;
    if (inRange(c, 0x3040, 0x30FF) || inRange(c, 0x31F0, 0x31FF))
        return Script::kana;
    if (inRange(c, 0xFF61, 0xFF9F))
        return Script::halfwidthKana;
    // Fullwidth digits and Latin letters count as Han here, so they don't make a word of
    // ideographs look mixed.
    if (inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) ||
        inRange(c, 0xFF10, 0xFF5A) || inRange(c, 0x20000, 0x2FFFF))
        return Script::han;
    return Script::other;
}

// Rates how much a text looks like real names; higher is better and it may be negative. The sum
// grows with length, so only readings of the same bytes can be compared.
int score(const std::string& text, ZipEncoding encoding) {
    auto unicode = toUnicode(text, "UTF-8");
    if (!unicode)
        return 0;
    const icu::UnicodeString composed = nfc(*unicode);
    const std::u32string original = scalars(*unicode);
    const std::u32string walked = scalars(composed);
    // Each mark that composition absorbs earns a point, which favours encodings that write accents
    // as separate marks, as code page 1258 does. Callers must therefore pass the reading before it
    // is composed.
    int total = static_cast<int>(combiningMarks(original)) - static_cast<int>(combiningMarks(walked));

    // Fetched after the conversion above and used throughout the loop, which makes no other
    // strictConverter() call that could reset it.
    UConverter* euckr = strictConverter("EUC-KR");
    struct Word {
        std::set<Script> scripts;
        std::vector<bool> upper; // the case of each cased letter, in order
        bool nonAsciiLetter = false;
    } word;
    // Settles the penalties of a finished word and starts a new one. Mixed scripts cost 2, except
    // Han with kana alone: "Да.txt" scores 2, but "Даtxt" only 0.
    const auto endWord = [&] {
        if (word.scripts.size() > 1 && word.scripts != std::set<Script>{Script::han, Script::kana})
            total -= 2;
        // Odd capitals cost 2 in a word with a non-ASCII letter. "ДА", "да" and "Да" pass; "дА"
        // and "ДаД" don't.
        const auto uppers = std::count(word.upper.begin(), word.upper.end(), true);
        if (word.nonAsciiLetter && uppers > 0 && static_cast<std::size_t>(uppers) < word.upper.size() &&
            !(uppers == 1 && word.upper.front()))
            total -= 2;
        word = Word{};
    };

    for (char32_t c : walked) {
        const UChar32 scalar = static_cast<UChar32>(c);
        const bool alphabetic = u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC);
        const bool numeric = u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
        if (!alphabetic) {
            if (c > 0x7F) {
                endWord();
                if (!numeric && namePunctuation.find(c) == std::u32string_view::npos)
                    total -= 2;
            } else if (!numeric) {
                // ASCII digits don't get here, so letters on both sides of a digit still belong to
                // one word.
                endWord();
            }
            continue;
        }
        if (u_hasBinaryProperty(scalar, UCHAR_UPPERCASE))
            word.upper.push_back(true);
        else if (u_hasBinaryProperty(scalar, UCHAR_LOWERCASE))
            word.upper.push_back(false);
        if (c > 0x7F) {
            if (isCombiningMark(c)) {
                total -= 3;
            } else {
                word.nonAsciiLetter = true;
                const Script kind = script(c);
                word.scripts.insert(kind);
                total += points(c, kind, encoding, euckr);
            }
        } else {
            word.scripts.insert(Script::latin);
        }
    }
    // The last word has no separator after it to settle it.
    endWord();
    return total;
}

// Judges all names together, since a short name alone gives little to go on. None means that the
// names are best left as they are.
std::optional<ZipEncoding> encoding(const std::vector<std::string>& names,
                                    const std::vector<std::string>& preferredLanguages) {
    std::string joined;
    bool any = false;
    for (const std::string& name : names) {
        auto bytes = storedBytes(name);
        if (!bytes)
            continue;
        // The line feed ends a word in score(), so neighbouring names aren't taken for one mixed
        // word.
        if (any)
            joined += '\n';
        joined += *bytes;
        any = true;
    }
    if (!any)
        return std::nullopt;
    // Tested before any scoring: text in another code page seldom happens to be well-formed UTF-8.
    // A single name that isn't makes the whole test fail.
    if (toUnicode(joined, "UTF-8"))
        return ZipEncoding::utf8;
    const auto baselineText = toUnicode(joined, converterName(ZipEncoding::cp437));
    if (!baselineText)
        return std::nullopt;

    struct Candidate {
        ZipEncoding encoding;
        int score;
    };
    std::vector<Candidate> candidates;
    for (ZipEncoding candidate : ordered(preferredLanguages)) {
        auto text = readAs(joined, candidate);
        // One byte that the candidate can't map, in any name, rules it out for the whole archive.
        if (!text)
            continue;
        candidates.push_back({candidate, score(utf8(*text), candidate)});
    }
    if (candidates.empty())
        return std::nullopt;
    const int best =
        std::max_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.score < b.score;
        })->score;
    // An equal score isn't enough: without a clear gain the names keep their present reading.
    if (score(utf8(*baselineText), ZipEncoding::cp437) >= best)
        return std::nullopt;
    // Keeps the order of ordered(), so the front is the encoding closest to the user's languages.
    std::vector<ZipEncoding> tied;
    for (const Candidate& candidate : candidates) {
        if (candidate.score == best)
            tied.push_back(candidate.encoding);
    }
    if (tied.size() == 1)
        return tied.front();
    return detectAmong(joined, tied);
}

// Expects a single path component. None means that the caller has nothing better than the name it
// already holds.
std::optional<std::string> recovered(const std::string& name, ZipEncoding encoding) {
    auto bytes = storedBytes(name);
    if (!bytes)
        return std::nullopt;
    auto text = readAs(*bytes, encoding);
    if (!text)
        return std::nullopt;
    const std::string candidate = utf8(nfc(*text));
    // The result must still be one usable file name. A slash would change the path, a null
    // character would end it early in C interfaces, and the dot names point to directories.
    if (candidate.find('/') != std::string::npos || candidate.find('\0') != std::string::npos ||
        candidate.empty() || candidate == "." || candidate == "..")
        return std::nullopt;
    auto current = toUnicode(name, "UTF-8");
    if (!current || candidate == utf8(nfc(*current)))
        return std::nullopt;
    // Accepted without scoring, just as encoding() chooses UTF-8 without it.
    if (encoding == ZipEncoding::utf8)
        return candidate;
    // Each name must gain by itself, even when the archive as a whole did: "äá" and its code page
    // 866 reading "Да" both score 2, so that name stays. The uncomposed text is scored, because
    // the composed candidate would lose the points for absorbed marks.
    if (score(utf8(*text), encoding) > score(name, ZipEncoding::cp437))
        return candidate;
    return std::nullopt;
}

} // namespace corvella::ZipNames
