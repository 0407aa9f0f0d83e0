#pragma once

#include "CorvellaCore/Clipboard/ClipboardKind.h"
#include "CorvellaCore/Clipboard/ClipboardPreview.h"
#include "CorvellaCore/Domain/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella {

// One row of the history as the list sees it: everything but the content, which is loaded by
// `id` when the item is used.
struct ClipboardItem {
    std::int64_t id = 0;
    ClipboardKind kind = ClipboardKind::text;
    Date lastUsed = {};
    std::optional<std::string> sourceApp = std::nullopt;
    bool isPinned = false;
    std::int64_t byteCount = 0;
    ClipboardPreview preview = {};

    bool operator==(const ClipboardItem&) const = default;
};

} // namespace corvella
