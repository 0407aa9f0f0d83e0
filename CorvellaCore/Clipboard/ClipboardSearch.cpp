#include "CorvellaCore/Clipboard/ClipboardSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace corvella::ClipboardSearch {

namespace {

const icu::Normalizer2& decomposition() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || !nfd)
        throw std::runtime_error("ICU has no canonical decomposition data");
    return *nfd;
}

// The folded form of one non-ASCII code point: full case folding, canonical decomposition, and
// nonspacing marks dropped. Folding code point by code point gives the same text as folding the
// whole string, since the only context decomposition needs is the order of combining marks,
// which are dropped.
std::string foldCodePoint(UChar32 c) {
    icu::UnicodeString unicode(c);
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = decomposition().normalize(unicode, status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU could not decompose a text");
    icu::UnicodeString stripped;
    for (std::int32_t i = 0; i < decomposed.length();) {
        const UChar32 part = decomposed.char32At(i);
        if (u_charType(part) != U_NON_SPACING_MARK)
            stripped.append(part);
        i += U16_LENGTH(part);
    }
    std::string folded;
    stripped.toUTF8String(folded);
    return folded;
}

// Every preview is folded when it is loaded, so the folded form of each code point met is kept, in pages of 256 code points made on first use (per thread, so no locking).
const std::string& cachedFold(UChar32 c) {
    using Page = std::array<std::optional<std::string>, 256>;
    thread_local std::vector<std::unique_ptr<Page>> pages(0x110000 / 256);
    auto& page = pages[static_cast<std::size_t>(c) >> 8];
    if (!page)
        page = std::make_unique<Page>();
    auto& entry = (*page)[static_cast<std::size_t>(c) & 0xFF];
    if (!entry)
        entry = foldCodePoint(c);
    return *entry;
}

void appendFolded(std::string& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t size = text.size();
    // Folding keeps most texts at their length; grow only when an expansion needs it.
    std::size_t written = out.size();
    out.resize(written + size);
    char* destination = out.data();
    std::size_t i = 0;
    while (i < size) {
        // A run of ASCII, the common case, lowercased in a tight loop.
        while (i < size && bytes[i] < 0x80) {
            const std::uint8_t byte = bytes[i++];
            destination[written++] =
                static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
        }
        if (i == size)
            break;
        // Decode one sequence; a malformed one stands for U+FFFD.
        const auto remaining = static_cast<std::int32_t>(std::min<std::size_t>(size - i, 4));
        std::int32_t length = 0;
        UChar32 c = 0;
        U8_NEXT(bytes + i, length, remaining, c);
        if (c < 0)
            c = 0xFFFD;
        i += static_cast<std::size_t>(length);
        const std::string& folded = cachedFold(c);
        const std::size_t needed = written + folded.size() + (size - i);
        if (needed > out.size()) {
            out.resize(needed + size / 8);
            destination = out.data();
        }
        std::memcpy(destination + written, folded.data(), folded.size());
        written += folded.size();
    }
    out.resize(written);
}

} // namespace

std::vector<std::string> words(std::string_view query) {
    std::vector<std::string> result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(query.data());
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(query.size(), std::numeric_limits<std::int32_t>::max()));
    std::int32_t start = 0;
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t before = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (before > start)
                result.emplace_back(
                    query.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(before - start)));
            start = offset;
        }
    }
    if (length > start)
        result.emplace_back(
            query.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length - start)));
    return result;
}

std::string fold(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    appendFolded(folded, text);
    return folded;
}

std::vector<std::string> foldedWords(std::string_view query) {
    auto result = words(query);
    for (auto& word : result)
        word = fold(word);
    return result;
}

bool containsAll(std::string_view foldedText, const std::vector<std::string>& foldedWords) {
    return std::all_of(foldedWords.begin(), foldedWords.end(), [&](const std::string& word) {
        return foldedText.find(word) != std::string_view::npos;
    });
}

bool narrows(const std::vector<std::string>& earlierWords, const std::vector<std::string>& laterWords) {
    // A text holding every later word holds each earlier word that is part of one of them.
    return std::all_of(earlierWords.begin(), earlierWords.end(), [&](const std::string& earlier) {
        return std::any_of(laterWords.begin(), laterWords.end(), [&](const std::string& later) {
            return later.find(earlier) != std::string::npos;
        });
    });
}

std::vector<ClipboardItem> filter(const std::vector<ClipboardItem>& items, std::string_view query) {
    const auto folded = foldedWords(query);
    if (folded.empty())
        return items;
    std::vector<ClipboardItem> matches;
    std::string text;
    for (const auto& item : items) {
        text.clear();
        appendFolded(text, item.preview.text);
        if (containsAll(text, folded))
            matches.push_back(item);
    }
    return matches;
}

} // namespace corvella::ClipboardSearch
