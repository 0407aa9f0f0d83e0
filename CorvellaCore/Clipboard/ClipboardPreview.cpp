/*
 * Builds the short text and optional thumbnail that stand for an item in the list, and converts
 * them to and from JSON. A new preview has its text cut by the public constructor, at a boundary
 * between user-visible characters. One read back goes from fromJson through stored, which leaves
 * the text as it was saved.
 */
#include "CorvellaCore/Clipboard/ClipboardPreview.h"

#include "CorvellaCore/Clipboard/Base64.h"
#include "CorvellaCore/Clipboard/ClipboardError.h"
#include "CorvellaCore/Clipboard/ClipboardJson.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace corvella {

// With a limit of 1, an "e" followed by a combining acute accent and an "x" (4 bytes) is cut after
// byte 3, so the accent stays with its letter.
std::string prefixOfGraphemeClusters(std::string_view text, std::size_t maxClusters) {
    // Every cluster is at least one byte, so a text no longer than the limit in bytes is whole.
    if (text.size() <= maxClusters)
        return std::string(text);

    // The iterator counts in 32-bit offsets; the clusters wanted lie far inside that range.
    const auto length = std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max());
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(length), &status);
    std::unique_ptr<UText, decltype(&utext_close)> textGuard(utext, &utext_close);
    // The root locale makes the cut independent of the user's language. ICU calls do nothing once
    // status holds an error, so the single check below covers both.
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        throw std::runtime_error("ICU could not make a character break iterator");
    breaks->setText(utext, status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU could not read the text");

    // With UTF-8 text the iterator's positions are byte offsets into `text`.
    std::int32_t boundary = breaks->first();
    for (std::size_t clusters = 0; clusters < maxClusters; ++clusters) {
        const std::int32_t next = breaks->next();
        // The text ran out before the limit, so it is returned whole.
        if (next == icu::BreakIterator::DONE)
            return std::string(text);
        boundary = next;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(boundary)));
}

ClipboardPreview::ClipboardPreview(std::string_view text, std::optional<ClipboardBytes> thumbnail)
    : text(prefixOfGraphemeClusters(text, maxTextLength)), thumbnail(std::move(thumbnail)) {}

// Starts from an empty preview and assigns the members, which avoids the cut made by the other
// constructor.
ClipboardPreview ClipboardPreview::stored(std::string text, std::optional<ClipboardBytes> thumbnail) {
    ClipboardPreview preview;
    preview.text = std::move(text);
    preview.thumbnail = std::move(thumbnail);
    return preview;
}

std::string ClipboardPreview::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["text"] = text;
    if (thumbnail)
        object["thumbnail"] = Base64::encode(*thumbnail);
    return ClipboardJson::dump(object);
}

ClipboardPreview ClipboardPreview::fromJson(std::string_view json) {
    const auto object = ClipboardJson::parseObject(json);
    auto text = ClipboardJson::optionalString(object, "text");
    // A null counts as missing, while an empty string is accepted.
    if (!text)
        throw ClipboardError("The clipboard item is damaged: its preview has no text.");
    return stored(std::move(*text), ClipboardJson::optionalBase64(object, "thumbnail"));
}

} // namespace corvella
