#pragma once

#include <functional>
#include <string>

namespace corvella {

namespace host {
class Pasteboard;
} // namespace host

// Writes text to the system clipboard: clears it, then puts one plain-text string on it, with no
// marker type, so the clipboard history records it like any other copy.
std::function<void(const std::string&)> clipboardTextWriter(host::Pasteboard& pasteboard);

} // namespace corvella
