#pragma once

#include "CorvellaCore/Domain/EnumText.h"

namespace corvella {

// What a clipboard item is: text (possibly with RTF and HTML), one picture, or file paths.
// Stored in the `kind` column by its text name.
enum class ClipboardKind { text, image, files };

template <> struct EnumText<ClipboardKind> {
    static constexpr std::array cases{
        std::pair{ClipboardKind::text, std::string_view("text")},
        std::pair{ClipboardKind::image, std::string_view("image")},
        std::pair{ClipboardKind::files, std::string_view("files")},
    };
};

} // namespace corvella
