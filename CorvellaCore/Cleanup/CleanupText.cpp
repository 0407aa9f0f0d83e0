/*
 * Offers the text operations that need Unicode rules, by way of ICU, and two plain byte
 * comparisons of paths. Lower-casing, counting and ordering use ICU's root locale, so results do
 * not change with the user's language. Counting and ordering fall back to a simpler measure when
 * ICU cannot supply its service, so callers get an answer without an error to handle.
 */
#include "CorvellaCore/Cleanup/CleanupText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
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
    // Without a break iterator the count is of code points, which is higher for composed text: "e"
    // followed by a combining accent counts 2 here and 1 below.
    if (U_FAILURE(status) || !breaks)
        return static_cast<std::size_t>(unicode.countChar32());
    breaks->setText(unicode);
    std::size_t count = 0;
    breaks->first();
    // The iterator starts at boundary 0 and next() moves to the end of one character, so the
    // number of moves is the number of characters.
    while (breaks->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

int standardCompare(std::string_view a, std::string_view b) {
    // One collator per thread: a collator is not safe to share while it compares.
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        // A failure is kept as a null pointer for the life of the thread: creation is not tried
        // again, and comparisons on that thread go by bytes.
        if (U_FAILURE(status) || !made)
            return std::unique_ptr<icu::Collator>();
        // Secondary strength is what makes accents count and letter case not: "resume" and
        // "Resume" compare equal, "résumé" differs from both.
        made->setStrength(icu::Collator::SECONDARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return made;
    }();
    if (!collator)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const auto result = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return a.compare(b);
    return static_cast<int>(result);
}

bool isAtOrBelow(std::string_view path, std::string_view folder) {
    // Stops at one character so that the root folder "/" is not reduced to nothing.
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (folder.empty() || !path.starts_with(folder))
        return false;
    // The character after the prefix must be a slash, or "/a/bc" would pass as lying below "/a/b".
    // The root already ends in its slash, so it needs its own case.
    return path.size() == folder.size() || path[folder.size()] == '/' || folder == "/";
}

std::string tildePath(const std::string& text, const std::string& home) {
    // An empty search text is found at every position without moving forward, so the loop below
    // would never end.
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
