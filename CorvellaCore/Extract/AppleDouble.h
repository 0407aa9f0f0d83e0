#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella::AppleDouble {

// The extended attributes an AppleDouble companion file ("._name") carries for its file: the
// Finder information, the attributes of its "ATTR" block and the resource fork, as (name, bytes)
// pairs. Every offset is checked against the data; a malformed file gives what could be read
// safely before the fault, and a file without the AppleDouble magic gives nothing. The names are
// the archive's choice: they are the program's attribute names (host::ExtendedAttributes keeps
// each in the user's namespace), never names of the system's own namespaces.
std::vector<std::pair<std::string, std::string>> attributes(std::string_view data);

} // namespace corvella::AppleDouble
