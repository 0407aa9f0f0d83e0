#include "CorvellaCore/Cleanup/CleanupText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace corvella::CleanupText {

std::string lowerCased(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::size_t characterCount(std::string_view text) {
    if (text.empty())
        return 0;
    const auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        return static_cast<std::size_t>(unicode.countChar32());
    breaks->setText(unicode);
    std::size_t count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

std::string tildePath(const std::string& text, const std::string& home) {
    if (home.empty())
        return text;
    std::string result;
    std::size_t from = 0;
    while (true) {
        const auto at = text.find(home, from);
        if (at == std::string::npos) {
            result.append(text, from, std::string::npos);
            return result;
        }
        result.append(text, from, at - from);
        result += '~';
        from = at + home.size();
    }
}

} // namespace corvella::CleanupText
