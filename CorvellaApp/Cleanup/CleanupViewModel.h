#pragma once

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaApp/Cleanup/Downloads/OldDownloadsModel.h"
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsModel.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesModel.h"
#include "CorvellaApp/Cleanup/LargeFiles/LargeFilesModel.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"

namespace corvella {

// The cleanup models, one per tab of the cleanup page, over one set of cleanup services: the junk
// locations (which the panel's cleanup tab shows too), large files, old downloads, the
// applications to uninstall and the developer tools. It owns one of each and hands each view the
// model it shows. What the tabs share lives here too: the report line every finished action
// writes, and the Trash's measurement in the junk locations, which the tabs that move files to the
// Trash are given as a function to call.
class CleanupViewModel {
public:
    using Services = CleanupServices;

    explicit CleanupViewModel(Services services);

    CleanupViewModel(const CleanupViewModel&) = delete;
    CleanupViewModel& operator=(const CleanupViewModel&) = delete;

    const Services& services() const { return services_; }

    CleanupReport& report() { return report_; }
    JunkFilesModel& junk() { return junk_; }
    LargeFilesModel& largeFiles() { return largeFiles_; }
    OldDownloadsModel& oldDownloads() { return oldDownloads_; }
    UninstallModel& uninstall() { return uninstall_; }
    DeveloperToolsModel& developerTools() { return developerTools_; }

private:
    Services services_;
    CleanupReport report_;
    JunkFilesModel junk_;
    LargeFilesModel largeFiles_;
    OldDownloadsModel oldDownloads_;
    UninstallModel uninstall_;
    DeveloperToolsModel developerTools_;
};

} // namespace corvella
