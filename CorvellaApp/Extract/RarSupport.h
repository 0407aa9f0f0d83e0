#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"

#include <filesystem>
#include <optional>

namespace corvella::host {
class ChildProcesses;
} // namespace corvella::host

// Which program extracts RAR archives on this machine. 7-Zip reads them where it was built with
// its RAR handler (Debian's 7-Zip has none); libarchive's bsdtar reads them otherwise, except
// encrypted ones.
namespace corvella::RarSupport {

enum class Reader { sevenZip, bsdtar, none };

// 7-Zip when its own list of formats names RAR, else bsdtar when the search path has it, else
// none. 7-Zip is asked (by running it) once per 7-Zip program for the life of the process; the
// first call may wait for it.
Reader reader(const ExtractServices& system);
// True when some program here opens RAR archives. bsdtar is looked for first, so that 7-Zip is run
// only where bsdtar is missing.
bool opensRar(const ExtractServices& system);
// Whether the 7-Zip that extracts (see SevenZipProcess::helperPath) has a RAR handler.
bool sevenZipOpensRar(const ExtractServices& system);
// bsdtar on the search path, if any.
std::optional<std::filesystem::path> bsdtarPath(host::ChildProcesses& processes);

} // namespace corvella::RarSupport
