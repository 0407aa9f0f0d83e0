#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella::AppleDouble {

// The extended attributes an AppleDouble companion file ("._name") carries for its file: the
// Finder information, the attributes of its "ATTR" block and the resource fork, as (name, bytes)
// pairs. Every offset is checked against the data; a malformed file gives what could be read
// safely before the fault, and a file without the AppleDouble magic gives nothing.
std::vector<std::pair<std::string, std::string>> attributes(std::string_view data);

} // namespace corvella::AppleDouble
