/*
 * Writes a keep-awake session as a short text tied to one boot of the machine, and reads it back.
 * Reading splits the text at its bars, checks the boot value, then parses the end and compares it
 * with the current time. The two number parsers check the form of the whole piece before they
 * convert it, and a failure at any step gives no session instead of an error.
 */
#include "CorvellaCore/KeepAwake/KeepAwakeSessionRecord.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace corvella::KeepAwakeSessionRecord {

namespace {

std::vector<std::string_view> nonEmptyPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The bound includes the size itself: after a trailing bar, start equals the size, the search
    // finds nothing and the loop ends without a piece.
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        // Empty pieces are dropped, so "5||-" splits into "5" and "-" just as "5|-" does.
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return pieces;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional sign followed by ASCII digits, fitting 64 bits.
std::optional<std::int64_t> integer(std::string_view text) {
    // std::from_chars takes a minus sign but no plus sign, so the plus has to go first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || (text.front() == '-' && text.size() == 1))
        return std::nullopt;
    for (std::size_t i = text.front() == '-' ? 1 : 0; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone do not prove that the value fits; a number beyond 64 bits is reported here as
    // an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A finite decimal number: an optional sign, digits with an optional fraction, an optional
// decimal exponent. No hexadecimal form, no "inf", no "nan".
std::optional<double> decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." and "-" do not.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string encode(const KeepAwakeSession& session, std::int64_t bootTime) {
    std::string text = std::to_string(bootTime) + "|";
    if (!session.endsAt)
        return text + "-";
    // Rounding up keeps a restored session from ending early: an end at 100.2 is stored as 101.
    const double end = std::ceil(session.endsAt->secondsSince1970);
    // 2^63 is the first double beyond the 64-bit range.
    constexpr double beyond = 9223372036854775808.0;
    std::int64_t seconds = 0;
    // Converting a double outside the 64-bit range is undefined, so the limits are tested before
    // the cast. NaN compares false with everything and needs its own test.
    if (std::isnan(end) || end >= beyond)
        seconds = std::numeric_limits<std::int64_t>::max();
    else if (end < -beyond)
        seconds = std::numeric_limits<std::int64_t>::min();
    else
        seconds = static_cast<std::int64_t>(end);
    return text + std::to_string(seconds);
}

std::optional<KeepAwakeSession> decode(std::string_view text, std::int64_t bootTime, Date now) {
    const std::vector<std::string_view> pieces = nonEmptyPieces(text);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<std::int64_t> boot = integer(pieces[0]);
    // A session counts only within the boot that wrote it, so the two values must be equal
    // exactly.
    if (!boot || *boot != bootTime)
        return std::nullopt;
    if (pieces[1] == "-")
        return KeepAwakeSession{};
    const std::optional<double> end = decimal(pieces[1]);
    if (!end)
        return std::nullopt;
    const Date endsAt = Date::fromSecondsSince1970(*end);
    // An end equal to now is already over. The upper limit is 31,622,400 seconds ahead, which also
    // turns away the largest 64-bit count that encode writes for an oversized end.
    if (!(endsAt > now) || endsAt.secondsSince(now) > longestResumedSeconds)
        return std::nullopt;
    return KeepAwakeSession{endsAt};
}

} // namespace corvella::KeepAwakeSessionRecord
