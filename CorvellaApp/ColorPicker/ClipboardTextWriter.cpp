#include "CorvellaApp/ColorPicker/ClipboardTextWriter.h"

#include "Host/Host.h"

namespace corvella {

std::function<void(const std::string&)> clipboardTextWriter() {
    return [](const std::string& text) {
        host::current().pasteboard.write(
            {host::PasteboardData{std::string(host::PasteboardType::string), {text.begin(), text.end()}}});
    };
}

} // namespace corvella
