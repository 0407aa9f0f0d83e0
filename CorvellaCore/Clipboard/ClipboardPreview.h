#pragma once

#include "CorvellaCore/Clipboard/ClipboardContent.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// What the history list draws and what its search reads: a line of text of at most
// `maxTextLength` user-perceived characters and, for pictures, a small PNG thumbnail.
struct ClipboardPreview {
    static constexpr std::size_t maxTextLength = 2000;

    std::string text;
    std::optional<ClipboardBytes> thumbnail = std::nullopt;

    ClipboardPreview() = default;
    // Keeps the first `maxTextLength` extended grapheme clusters of `text` (nothing trimmed, no
    // ellipsis) and the thumbnail as given.
    explicit ClipboardPreview(std::string_view text, std::optional<ClipboardBytes> thumbnail = std::nullopt);

    // A preview exactly as it was stored, without cutting.
    static ClipboardPreview stored(std::string text, std::optional<ClipboardBytes> thumbnail);

    // {"text": ..., "thumbnail": base64 (only when present)}. Throws ClipboardError when the
    // text is not valid UTF-8.
    std::string toJson() const;
    // Requires "text"; a missing or null "thumbnail" is none. Throws ClipboardError otherwise.
    static ClipboardPreview fromJson(std::string_view json);

    bool operator==(const ClipboardPreview&) const = default;
};

// The first `maxClusters` extended grapheme clusters of a UTF-8 text (the whole text when it has
// no more). Malformed bytes count as one character each and are kept as they are.
std::string prefixOfGraphemeClusters(std::string_view text, std::size_t maxClusters);

} // namespace corvella
