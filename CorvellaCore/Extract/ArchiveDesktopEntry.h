#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The desktop entry through which the desktop opens archives with the program: file managers
// offer it in "Open With" for every type it lists and hand the chosen files to it.
namespace corvella::ArchiveDesktopEntry {

// The entry's file name, which is also the program's identifier as a default application.
inline constexpr std::string_view desktopId = "corvella.desktop";

// The MIME types of every format the extractor opens, as the shared MIME database names them
// (older and newer names both, so that either database finds the entry).
inline constexpr std::array<std::string_view, 25> mimeTypes{
    "application/zip",
    "application/x-zip-compressed",
    "application/x-7z-compressed",
    "application/vnd.rar",
    "application/x-rar",
    "application/x-rar-compressed",
    "application/x-tar",
    "application/x-compressed-tar",
    "application/x-bzip-compressed-tar",
    "application/x-bzip2-compressed-tar",
    "application/x-xz-compressed-tar",
    "application/x-zstd-compressed-tar",
    "application/gzip",
    "application/x-gzip",
    "application/x-bzip",
    "application/x-bzip2",
    "application/x-xz",
    "application/zstd",
    "application/vnd.ms-cab-compressed",
    "application/x-cd-image",
    "application/x-iso9660-image",
    "application/x-arj",
    "application/x-lha",
    "application/x-lzh-compressed",
    "application/x-lzh",
};

// The MIME types of RAR archives, which the program claims only where something here opens them.
inline constexpr std::array<std::string_view, 3> rarMimeTypes{
    "application/vnd.rar",
    "application/x-rar",
    "application/x-rar-compressed",
};

// The claimed MIME types in the order of `mimeTypes`, the RAR ones only when `withRar`.
std::vector<std::string> claimedTypes(bool withRar);

// One argument of an Exec key: quoted, the characters quoting reserves escaped, then escaped again
// as a string value, and "%" doubled so no field code is read into it.
std::string quoteExecArgument(const std::string& argument);

// The start of an Exec key that runs `executable`, quoted as `quoteExecArgument` does, or left
// bare where `bareWhenPlain` and nothing in it needs quoting. GIO looks for the program the key
// names before it expands "%%", so a program whose path holds "%" is named as an argument of
// env, which GIO finds as it is, and which receives the path with its "%" restored.
std::string execProgram(const std::string& executable, bool bareWhenPlain = false);

// A string value of a desktop entry: backslashes and line breaks escaped.
std::string escapedValue(const std::string& value);

// The key, set to "true", by which the program knows a desktop entry as one it wrote itself.
inline constexpr std::string_view writtenKey = "X-Corvella-Written";

// Whether `text` is valid UTF-8, as the desktop reads every desktop entry: one that is not is
// passed over whole.
bool isUtf8(std::string_view text);

// The entry as the install puts it among the system's entries, starting `program` (a path, or the
// bare name of a program on the PATH), claiming RAR archives when `withRar`.
std::string installedText(const std::string& program, bool withRar = true);

// The entry's text for the program at `executable` in the user's folder, claiming RAR archives
// when `withRar`: the installed entry, with a TryExec for the program and the program's mark.
std::string text(const std::string& executable, bool withRar = true);

} // namespace corvella::ArchiveDesktopEntry
