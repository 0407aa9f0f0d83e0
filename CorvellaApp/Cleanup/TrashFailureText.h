#pragma once

#include <string>
#include <system_error>

namespace corvella::TrashFailureText {

// The name of an item that could not be moved to the Trash, with why in the interface language
// where the reason is one the user can act on ("clip.mp4 (no trash folder can be made on its
// drive)"); the name alone otherwise.
std::string named(const std::string& name, const std::error_code& failure);

} // namespace corvella::TrashFailureText
