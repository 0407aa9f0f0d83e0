/*
 * Builds a function that writes a text's bytes as one pasteboard item; the pasteboard is held by
 * reference and must outlive it.
 */
#include "CorvellaApp/ColorPicker/ClipboardTextWriter.h"

#include "Host/Pasteboard.h"

namespace corvella {

std::function<void(const std::string&)> clipboardTextWriter(host::Pasteboard& pasteboard) {
    return [&pasteboard](const std::string& text) {
        pasteboard.write(
            {host::PasteboardData{std::string(host::PasteboardType::string), {text.begin(), text.end()}}});
    };
}

} // namespace corvella
