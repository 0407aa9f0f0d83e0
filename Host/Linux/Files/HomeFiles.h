#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The small text files the program keeps in the user's home beside other programs' (its desktop
// entries and their folder's MIME cache, the login entry, the records of the shortcuts it changed).
// Whatever stands at such a name is read only when it is a regular file of a bounded size, never
// through a link and never waiting on a FIFO or a device; a new text goes into a temporary of its
// own beside the file (made with O_EXCL, so no link planted at a name is ever written through) and
// is renamed into place. Every function is safe from any thread.
namespace corvella::host::HomeFiles {

// Larger than any desktop entry, MIME cache or record the desktop or the program writes.
inline constexpr std::size_t defaultLimit = 4 * 1024 * 1024;

// What was found at a name.
enum class Found {
    text,      // a regular file, read whole
    missing,   // nothing (or a folder on the way is missing)
    link,      // a symbolic link, not followed
    notAFile,  // a folder, FIFO, socket or device
    tooLarge,  // a regular file longer than the limit
    unreadable // the system refused it (errno in `error`)
};

// Which file a reading saw, to tell whether the name holds another file or another text since.
struct Stamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

struct Reading {
    Found found = Found::missing;
    std::string text;
    int error = 0;
    Stamp stamp;

    bool isText() const { return found == Found::text; }
    // Why nothing was read, for the log ("is a FIFO or a device, not a file"); empty for a text or
    // a missing file.
    std::string refusal() const;
};

// How a name that is a symbolic link is taken.
enum class Links {
    refused,  // the program's own files: a link is never followed
    followed, // other programs' files (the system's desktop entries): a link to a regular file is
              // read like the file
};

// Reads the file at `path`: its text when it is a regular file of at most `limit` bytes.
Reading read(const std::filesystem::path& path, std::size_t limit = defaultLimit,
             Links links = Links::refused);

// Puts `text` at `path`: written whole to a new file of a unique name beside it, then renamed over
// it. A link at `path` is replaced, never written through. The folder is made when missing.
Done<std::error_code> replace(const std::filesystem::path& path, std::string_view text, mode_t mode = 0644);

// The new text of a file for its current one (none when it is missing); none to leave it as it is.
using Change = std::function<std::optional<std::string>(const std::optional<std::string>& current)>;

// Changes the file at `path` through `change`, and answers whether it was written. The program's
// writers of one folder take turns (a lock on the folder), and a file another program replaced
// between the reading and the renaming is read and changed again, so that no writer's change is
// lost. A file that cannot be read as a text (a link, a FIFO, a device, one beyond `limit`) is left
// as it is and the failure says why.
Expected<bool, std::error_code> update(const std::filesystem::path& path, const Change& change,
                                       std::size_t limit = defaultLimit, mode_t mode = 0644);

// Removes the file at `path` when it is a regular file or a link (the name, never a link's target);
// answers whether something was removed. Missing is no failure.
Expected<bool, std::error_code> remove(const std::filesystem::path& path);

} // namespace corvella::host::HomeFiles
