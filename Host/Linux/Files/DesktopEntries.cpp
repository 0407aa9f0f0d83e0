#include "Host/Linux/Files/DesktopEntries.h"

#include "Host/Linux/Files/HomeFiles.h"

#include <string>

namespace corvella::host::DesktopEntries {

std::optional<KeyFile> read(const std::filesystem::path& path) {
    // Regular files only, so that a FIFO or a device at an entry's name never holds the reader up.
    const HomeFiles::Reading reading =
        HomeFiles::read(path, KeyFile::maximumBytes, HomeFiles::Links::followed);
    if (!reading.isText())
        return std::nullopt;
    return KeyFile::parse(reading.text, KeyFile::Syntax::desktopEntry);
}

} // namespace corvella::host::DesktopEntries
