#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"

#include <functional>
#include <string>
#include <vector>

namespace corvella::host {
class DefaultApplications;
class Lifetime;
class Log;
} // namespace corvella::host

// Whether the desktop opens the archive types the program claims with the program, and making it
// so. The claimed types are the MIME types of the program's desktop entry.
namespace corvella::ArchiveDefaults {

// The claimed MIME types, in the desktop entry's order: RAR's only where some program here opens
// RAR archives (see RarSupport).
std::vector<std::string> types(const ExtractServices& system);

// True when the program is the default application of every type; true when there are none.
bool areCorvella(const host::DefaultApplications& applications, const std::vector<std::string>& types);
// Whether the program is the default application of the claimed types.
bool areCorvella(const ExtractServices& system);

// Makes the program the default application of each type in turn; a type whose change fails is
// logged and skipped, and the next one is still asked for.
void makeCorvella(host::DefaultApplications& applications, const std::vector<std::string>& types,
                  host::Log& log);
// Runs `makeCorvella` for the claimed types on the executor's pool and calls `done` on the main
// thread when it has finished, unless `owner` has ended by then.
void makeCorvellaInBackground(const ExtractServices& system, const host::Lifetime& owner,
                              std::function<void()> done);

// Keeps the program's desktop entry in the user's application folder current with the running
// executable and with the types it opens here, so that file managers offer it for archives, with
// the icon it names in the user's icon theme (see installUserProgramIcon). Logs when it cannot. May run 7-Zip
// once to learn whether it opens RAR (see RarSupport).
void installDesktopEntry(const ExtractServices& system);
// Runs `installDesktopEntry` on the executor's pool.
void installDesktopEntryInBackground(const ExtractServices& system);

} // namespace corvella::ArchiveDefaults
