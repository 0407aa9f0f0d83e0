#pragma once

#include <filesystem>
#include <string>

namespace corvella::ConvertEntryInstaller {

// Keeps the conversion entry of the file manager's "Open With" current in `applicationsFolder`:
// written (whole, by a rename) when it is missing or differs, left alone otherwise. False when it
// cannot be written.
bool install(const std::filesystem::path& applicationsFolder, const std::string& executable);

// The program's own entry, in `$XDG_DATA_HOME/applications`, for the running executable; a
// failure is logged.
void install();

} // namespace corvella::ConvertEntryInstaller
