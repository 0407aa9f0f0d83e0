#pragma once

#include "CorvellaApp/QuickConvert/QuickConvertServices.h"

#include <string>

namespace corvella::ConvertEntryInstaller {

// The conversion entry of the file manager's "Open With" for the program at `executable`, named and
// described in English and Vietnamese, as the program keeps it in the user's folder.
std::string entryText(const std::string& executable);
// The same entry as the install puts it among the system's entries, starting `program` (where the
// install puts the program, or its bare name where that is on every PATH). With it there, the
// installed program keeps no entry of its own (see `install`).
std::string installedEntryText(const std::string& program);

// Keeps the entry current in the user's application folder for the running executable (see
// DefaultApplications::installDesktopEntry: written only when missing or different, and listed
// for its types where the desktop looks them up; none where the system's folders hold the
// installed entry of this program, and the copy written earlier taken out); a failure goes to the
// log.
void install(const QuickConvertServices& system);
// As `install`, the entry's text made here and the files written on the executor's pool: the
// caller never waits on the user's folder.
void installInBackground(const QuickConvertServices& system);

} // namespace corvella::ConvertEntryInstaller
