#include "CorvellaApp/App/AppDatabaseLocation.h"

#include "CorvellaCore/Data/PulseKiteSettingsImporter.h"
#include "Host/Host.h"

#include <system_error>

namespace corvella::AppDatabaseLocation {

std::filesystem::path productionPath() {
    host::Paths& paths = host::current().paths;
    std::string folderName = paths.bundleIdentifier().value_or("");
    if (folderName.empty())
        folderName = "com.morvantelsie.corvella";
    std::filesystem::path folder = paths.applicationSupportDirectory() / folderName;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / "corvella.db";
}

std::filesystem::path settingsImportSourcePath() {
    return PulseKiteSettingsImporter::defaultSourcePath(host::current().paths.applicationSupportDirectory());
}

} // namespace corvella::AppDatabaseLocation
