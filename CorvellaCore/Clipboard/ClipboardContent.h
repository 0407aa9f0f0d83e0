#pragma once

#include "CorvellaCore/Clipboard/ClipboardKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

using ClipboardBytes = std::vector<std::uint8_t>;

// Everything one copy holds and everything written back when the user picks it: plain text with
// its RTF and HTML forms, one picture as PNG, or a list of file paths. Texts are UTF-8. Stored only
// sealed; read only when an item is used.
struct ClipboardContent {
    std::optional<std::string> text = std::nullopt;
    std::optional<ClipboardBytes> rtf = std::nullopt;
    std::optional<ClipboardBytes> html = std::nullopt;
    std::optional<ClipboardBytes> png = std::nullopt;
    std::optional<std::vector<std::string>> filePaths = std::nullopt;

    // files when there is at least one path, else image when there is a PNG, else text.
    ClipboardKind kind() const;
    // UTF-8 length of the text, the lengths of RTF, HTML and PNG, and the UTF-8 length of every
    // path (no separators); an absent field counts 0.
    std::int64_t byteCount() const;
    // The bytes the item's identity digest is taken over: "text:" + text, the PNG bytes, or
    // "files:" + the paths joined by line feeds, by kind. RTF and HTML never count.
    ClipboardBytes identity() const;

    // The JSON object form (absent fields left out; bytes as base64). Throws ClipboardError when
    // a text or path is not valid UTF-8.
    std::string toJson() const;
    // Reads the JSON object form: members in any order, missing or null = absent. Throws
    // ClipboardError for text that is not a JSON object, a member of the wrong type, or base64
    // that does not decode.
    static ClipboardContent fromJson(std::string_view json);

    bool operator==(const ClipboardContent&) const = default;
};

} // namespace corvella
