#pragma once

#include "CorvellaApp/QuickConvert/QuickConvertServices.h"

#include <string>

namespace corvella::ConvertEntryInstaller {

// The conversion entry of the file manager's "Open With" for the program at `executable`, named and
// described in English and Vietnamese.
std::string entryText(const std::string& executable);

// Keeps the entry current in the user's application folder for the running executable (see
// DefaultApplications::installDesktopEntry: written only when missing or different, and listed
// for its types where the desktop looks them up); a failure goes to the log.
void install(const QuickConvertServices& system);
// As `install`, the entry's text made here and the files written on the executor's pool: the
// caller never waits on the user's folder.
void installInBackground(const QuickConvertServices& system);

} // namespace corvella::ConvertEntryInstaller
