#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvella::host::KernelFile {

// The whole text of a file of /proc or /sys (or any small file), read with plain system calls;
// absent when it cannot be opened or a read fails. Such reads fail in ordinary ways (a process
// that ends mid-read gives ESRCH, a sensor or battery attribute that has no value gives EIO or
// ENODATA), and a standard stream would throw from inside the read, so every kernel file goes
// through here.
std::optional<std::string> read(const std::filesystem::path& path);

} // namespace corvella::host::KernelFile
