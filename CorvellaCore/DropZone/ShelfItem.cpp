/*
 * Compares and hashes shelf items by kind and by the NFC form of their text. Equality and hash
 * both go through composed(), so equal items hash alike, as unordered containers require; a change
 * to one has to be made in the other.
 */
#include "CorvellaCore/DropZone/ShelfItem.h"

#include <functional>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace corvella {

namespace {

// The text's composed (NFC) form; text that is not valid UTF-8 stands for itself.
std::string composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (normalizer->isNormalized(unicode, status) && U_SUCCESS(status))
        return text;
    // ICU calls do nothing when handed a failed status, so a failure left by the check above would
    // stop the normalising.
    status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = normalizer->normalize(unicode, status);
    if (U_FAILURE(status))
        return text;
    std::string result;
    normalized.toUTF8String(result);
    return result;
}

} // namespace

bool ShelfItem::operator==(const ShelfItem& other) const {
    if (kind != other.kind)
        return false;
    // Identical bytes need no normalising, which spares the common case two conversions.
    if (text == other.text)
        return true;
    return composed(text) == composed(other.text);
}

std::size_t ShelfItemHash::operator()(const ShelfItem& item) const {
    const std::size_t kindHash = std::hash<int>{}(static_cast<int>(item.kind));
    const std::size_t textHash = std::hash<std::string>{}(composed(item.text));
    return kindHash ^ (textHash + 0x9e3779b97f4a7c15ULL + (kindHash << 6) + (kindHash >> 2));
}

} // namespace corvella
