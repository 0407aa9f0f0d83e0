#pragma once

#include "Host/ChildProcesses.h"
#include "Host/CommandRunner.h"
#include "Host/Log.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// Reads the identifier an AppImage declares in the desktop entry it carries: an AppImage of type 2
// is a program with a SquashFS image behind it, and the one "*.desktop" file at the top of that
// image is its entry, whose file name without ".desktop" is the application's desktop-file id.
// 7-Zip reads the image, confined as the extraction confines it (it may read only the system and
// the AppImage, and write nothing), or, where this machine cannot confine it, unconfined with a line
// in the log. Where that entry is a link, as image tools make it, the one regular file it names
// inside the image is read in its place, and the link's name is the id. Each run is bounded in time
// and output; an entry larger than `entryLimit`, a link leading out of the image, to a link, a
// folder or nothing, one below the top, one that is no desktop entry, and an AppImage 7-Zip cannot
// read (type 1 is an ISO 9660 image) declare nothing. Made without tools, it reads nothing. Any
// thread.
class AppImageEntryReader {
public:
    // The largest entry read: no genuine desktop entry comes near it.
    static constexpr std::size_t entryLimit = 64 * 1024;
    // The largest listing of the top-level entries read.
    static constexpr std::size_t listingLimit = 1024 * 1024;

    AppImageEntryReader() = default;
    // `processes` confines 7-Zip at `program`, `commands` runs it, for at most `timeoutSeconds` a run.
    AppImageEntryReader(host::ChildProcesses& processes, host::CommandRunner& commands, host::Log& log,
                        std::string program, double timeoutSeconds = 10);

    // The identifier the AppImage at `path` declares in its own desktop entry; none where it
    // declares none or it cannot be read, and for this program's own or a protected identifier.
    std::optional<std::string> identifier(const std::string& path) const;

private:
    // What 7-Zip prints when run on the AppImage at `path` with `arguments`; none when it fails,
    // outlives its time or prints more than `limit`.
    std::optional<std::string> run(std::vector<std::string> arguments, const std::string& path,
                                   std::size_t limit) const;

    host::ChildProcesses* processes_ = nullptr;
    host::CommandRunner* commands_ = nullptr;
    host::Log* log_ = nullptr;
    std::string program_;
    double timeoutSeconds_ = 10;
};

} // namespace corvella
