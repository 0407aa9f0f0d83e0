#pragma once

#include <functional>
#include <string>

namespace corvella::ExtractNaming {

// True when a file name looks like an archive or a part of a volume set.
bool looksLikeArchive(const std::string& name);
// True when the name ends in a compressed-tar suffix (.tar.gz, .tgz, .tar.bz2, .tbz2, .tbz, .tar.xz,
// .txz, .tar.zst, .tzst), whatever its letter case.
bool holdsTar(const std::string& name);
// True for the name of an extraction's staging folder: ".Corvella-" and an upper-case UUID.
bool isStagingName(const std::string& name);
// The folder name for the contents of an archive that yields several items. Never empty, "." or
// "..", so it always names a new entry inside the destination folder.
std::string folderName(const std::string& archiveName);
// The first variant of `path` ("name 2.ext", "name 3.ext", ...) for which `exists` is false;
// `path` itself when it is free. A directory's name has no extension.
std::string uniquePath(const std::string& path, bool isDirectory,
                       const std::function<bool(const std::string&)>& exists);

} // namespace corvella::ExtractNaming
