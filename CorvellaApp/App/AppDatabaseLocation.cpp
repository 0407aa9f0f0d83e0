#include "CorvellaApp/App/AppDatabaseLocation.h"

#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Host.h"
#include "Host/PrivateFiles.h"

#include <string>

namespace corvella::AppDatabaseLocation {

std::filesystem::path productionPath(host::Host& host) {
    host::Paths& paths = host.paths;
    std::string folderName = paths.bundleIdentifier().value_or("");
    if (folderName.empty())
        folderName = "com.morvantelsie.corvella";
    std::filesystem::path folder = paths.applicationSupportDirectory() / folderName;
    // The clipboard history's metadata and the settings are the user's alone. A folder that cannot
    // be made shows when the database is opened; one that cannot be tightened is only logged.
    if (!host::PrivateFiles::makeFolder(folder) && host.fileTree.resolved(folder))
        host.log.info(host::LogCategory::app,
                      "the data folder is not this user's alone and could not be made so: " + folder.string());
    return folder / "corvella.db";
}

std::filesystem::path settingsImportSourcePath(host::Paths& paths) {
    return PulseKiteSettingsImporter::defaultSourcePath(paths.applicationSupportDirectory());
}

} // namespace corvella::AppDatabaseLocation
