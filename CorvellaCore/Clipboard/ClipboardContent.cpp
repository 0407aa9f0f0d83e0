/*
 * Derives a copy's kind, size and identity bytes from whichever fields are set, and converts the
 * whole to and from JSON. The kind steers the identity, which covers one field only, whereas size
 * and JSON take in every field that is present. Nothing is cached, so each call reflects the
 * fields as they are then.
 */
#include "CorvellaCore/Clipboard/ClipboardContent.h"

#include "CorvellaCore/Clipboard/Base64.h"
#include "CorvellaCore/Clipboard/ClipboardJson.h"

namespace corvella {

namespace {

void append(ClipboardBytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

std::int64_t sizeOf(const std::optional<ClipboardBytes>& bytes) {
    return bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
}

} // namespace

ClipboardKind ClipboardContent::kind() const {
    // An empty path list does not count as files, so such content falls through to image or text.
    // Content with no field set is text.
    if (filePaths && !filePaths->empty())
        return ClipboardKind::files;
    if (png)
        return ClipboardKind::image;
    return ClipboardKind::text;
}

// Counts bytes, not characters, and whatever the kind: the text "é" with 10 bytes of HTML gives
// 12.
std::int64_t ClipboardContent::byteCount() const {
    std::int64_t count = text ? static_cast<std::int64_t>(text->size()) : 0;
    count += sizeOf(rtf) + sizeOf(html) + sizeOf(png);
    if (filePaths) {
        for (const auto& path : *filePaths)
            count += static_cast<std::int64_t>(path.size());
    }
    return count;
}

// Dereferencing the paths or the PNG below is valid only because kind() has just found them
// present; a change to its rules must keep that true.
ClipboardBytes ClipboardContent::identity() const {
    ClipboardBytes out;
    switch (kind()) {
    case ClipboardKind::files: {
        // The prefix keeps a copied path apart from the same characters copied as text: "files:/a"
        // against "text:/a".
        append(out, "files:");
        bool first = true;
        for (const auto& path : *filePaths) {
            if (!first)
                out.push_back('\n');
            append(out, path);
            first = false;
        }
        break;
    }
    case ClipboardKind::image:
        out = *png;
        break;
    case ClipboardKind::text:
        append(out, "text:");
        // Absent and empty text give the same identity, the bare "text:".
        if (text)
            append(out, *text);
        break;
    }
    return out;
}

std::string ClipboardContent::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (text)
        object["text"] = *text;
    // RTF, HTML and PNG are raw bytes that need not be valid UTF-8, which a JSON string requires,
    // hence base64.
    if (rtf)
        object["rtf"] = Base64::encode(*rtf);
    if (html)
        object["html"] = Base64::encode(*html);
    if (png)
        object["png"] = Base64::encode(*png);
    // A present but empty list is still written, as an empty array, unlike an absent one.
    if (filePaths)
        object["filePaths"] = *filePaths;
    return ClipboardJson::dump(object);
}

ClipboardContent ClipboardContent::fromJson(std::string_view json) {
    const auto object = ClipboardJson::parseObject(json);
    ClipboardContent content;
    content.text = ClipboardJson::optionalString(object, "text");
    content.rtf = ClipboardJson::optionalBase64(object, "rtf");
    content.html = ClipboardJson::optionalBase64(object, "html");
    content.png = ClipboardJson::optionalBase64(object, "png");
    content.filePaths = ClipboardJson::optionalStringArray(object, "filePaths");
    return content;
}

} // namespace corvella
