/*
 * Reads a whole file through one descriptor into a string, and gives none at the first error that
 * is not an interrupted call.
 */
#include "Host/Linux/Files/KernelFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace corvella::host::KernelFile {

std::optional<std::string> read(const std::filesystem::path& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return std::nullopt;
    // Kernel files report no size, so read until the end.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ::close(descriptor);
            // The part read so far is dropped, so a caller cannot take it for the whole; an empty
            // file, by contrast, gives an empty text.
            return std::nullopt;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return text;
}

} // namespace corvella::host::KernelFile
