#pragma once

#include "Host/FileOperations.h"
#include "Host/Log.h"
#include "Host/Paths.h"

#include <filesystem>
#include <string>

namespace corvella::ConvertEntryInstaller {

// Keeps the conversion entry of the file manager's "Open With" current in `applicationsFolder`:
// written (whole, by a rename) when it is missing or differs, left alone otherwise. False when it
// cannot be written.
bool install(host::FileOperations& files, const std::filesystem::path& applicationsFolder,
             const std::string& executable);

// The program's own entry, in `$XDG_DATA_HOME/applications` as `paths` tell it, for the running
// executable; a failure goes to `log`.
void install(host::Paths& paths, host::FileOperations& files, host::Log& log);

} // namespace corvella::ConvertEntryInstaller
