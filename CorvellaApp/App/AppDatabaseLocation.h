#pragma once

#include <filesystem>

namespace corvella::host {
struct Host;
class Paths;
} // namespace corvella::host

namespace corvella::AppDatabaseLocation {

// Where the application's database lives: <application support>/<bundle identifier, or
// "com.morvantelsie.corvella">/corvella.db. Each call makes the folder when it is missing, readable
// by the user alone (0700), and tightens one that an earlier version made more open; a failure to
// make it is ignored here and surfaces when the file is opened.
std::filesystem::path productionPath(host::Host& host);

// The earlier monitoring application's database, read once by the settings import.
std::filesystem::path settingsImportSourcePath(host::Paths& paths);

} // namespace corvella::AppDatabaseLocation
