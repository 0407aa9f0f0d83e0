#pragma once

#include "Host/OwnedDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The way to a folder that is worked on: opened from a trusted anchor folder one step at a time,
// through no symbolic link and into no other file system, so that whatever is then done relative
// to the descriptor happens in that folder and nowhere else, whatever is renamed or linked on the
// way meanwhile. Every function is safe from any thread; failures leave errno set.
namespace corvella::host::SafeWalk {

// Where the way to a folder starts.
enum class Reach {
    // A cleanup location: the home folder for a path beneath it, else the top folder of the file
    // system that holds the path. A file system mounted on the way makes the way refused.
    location,
    // One item to move or remove: the top folder of the file system that holds the path, or the
    // home folder where that is nearer (a volume mounted inside the home folder is its own way).
    item,
};

// The steps of an absolute path, "." and ".." taken lexically (no link is ever followed, so that
// is what they mean); none for a relative path.
std::optional<std::vector<std::string>> stepsOf(const std::filesystem::path& path);
// The absolute path of the steps.
std::filesystem::path pathOf(const std::vector<std::string>& steps);

// The anchor of the path as a location, opened (O_PATH), with the steps below it in `rest`.
// Invalid, errno set, when it cannot be opened.
OwnedDescriptor anchorOf(const std::filesystem::path& path, std::vector<std::string>& rest);

// Opens the folder at the absolute `path` for reading, from its anchor. Invalid, errno set, when
// it cannot: ELOOP when a symbolic link lies on the way (the folder itself included), EXDEV when
// the way enters another file system, else the system's reason (ENOENT, EACCES, ENOTDIR, EINVAL
// for a relative path).
OwnedDescriptor openFolder(const std::filesystem::path& path, Reach reach);

// As `openFolder(path, Reach::location)`, making every missing folder on the way (below the
// anchor) with mode 0700.
OwnedDescriptor makeFolder(const std::filesystem::path& path);

// Opens the child folder `name` of the open folder `parent` for reading, through no link and into
// no other file system (ELOOP, EXDEV as above).
OwnedDescriptor openChild(int parent, const std::string& name);

// As `openChild`, making the folder (mode 0700) when it is missing. A folder made here is checked
// to be the user's own before its mode is set through the descriptor; `made` tells whether it was.
OwnedDescriptor makeChild(int parent, const std::string& name, bool* made = nullptr);

// The identity of the mount that holds the open file: its mount id where the kernel tells it,
// else its device.
std::uint64_t mountOf(int fd);

// The top folder of the file system that holds the open folder, reached by ".." steps that never
// leave that file system, and how many steps up it is.
struct Top {
    OwnedDescriptor folder;
    std::size_t steps = 0;
};
Top topOf(int folder);

// Whether the kernel's openat2 is used; a test may turn it off to walk the way every kernel has
// (one step at a time with O_NOFOLLOW, mounts told apart by their ids).
bool usesOpenat2();
void setUsesOpenat2(bool uses);

} // namespace corvella::host::SafeWalk
