#pragma once

#include "Host/FilePromises.h"

namespace corvella::host {

// A drop through the toolkit carries only data that exists: the X11 way for a program to write a
// dropped file where the target asks (direct save) needs a conversation with the dragging window
// that the toolkit's drop events do not open, and Wayland has no such drops. No drop promises a file.
class LinuxFilePromises final : public FilePromises {
public:
    std::vector<std::shared_ptr<FilePromise>> promises(const QMimeData&) override { return {}; }
};

} // namespace corvella::host
