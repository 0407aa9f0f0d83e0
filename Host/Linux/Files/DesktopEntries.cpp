#include "Host/Linux/Files/DesktopEntries.h"

#include "Host/Linux/Files/KernelFile.h"

#include <string>

namespace corvella::host::DesktopEntries {

std::optional<KeyFile> read(const std::filesystem::path& path) {
    const std::optional<std::string> text = KernelFile::read(path);
    if (!text)
        return std::nullopt;
    return KeyFile::parse(*text, KeyFile::Syntax::desktopEntry);
}

} // namespace corvella::host::DesktopEntries
