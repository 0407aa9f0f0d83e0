#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace corvella::host {

// One file that the program a drop came from has yet to write.
class FilePromise {
public:
    virtual ~FilePromise() = default;
    // Asks for the file to be written into `folder`; `delivered` is called once, on any thread,
    // with the written file's path, or with nothing when it could not be written.
    virtual void deliver(const std::filesystem::path& folder,
                         std::function<void(std::optional<std::filesystem::path>)> delivered) = 0;
};

// Drops of files that do not exist yet: the dragging program writes each one where the drop
// target asks, once the drop is done.
class FilePromises {
public:
    virtual ~FilePromises() = default;
    // The files a drop promises, in its order; none when it promises none, or where the desktop
    // has no such drops.
    virtual std::vector<std::shared_ptr<FilePromise>> promises(const QMimeData& data) = 0;
};

} // namespace corvella::host
