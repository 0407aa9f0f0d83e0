#pragma once

#include "CorvellaCore/Cleanup/KeyFile.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvella::host::DesktopEntries {

// The group that holds an entry's own keys; its actions and other groups come after it.
inline constexpr std::string_view entryGroup = "Desktop Entry";

// The desktop file at `path`, read as desktop files are written: keys lose the blanks around "=",
// comments and DOS line ends are passed over, values have their escapes undone, and a translated
// key ("Name[vi]") is a key of its own. None when the file cannot be read, is no regular file (a
// FIFO or a device is never opened to be read) or is too long to be a desktop file.
std::optional<KeyFile> read(const std::filesystem::path& path);

} // namespace corvella::host::DesktopEntries
