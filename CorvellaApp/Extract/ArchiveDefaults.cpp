/*
 * Writes the desktop entry that offers the program for archives, and reads or changes which
 * application the desktop opens them with. The entry's text and the list of claimed types are both
 * built from the same RarSupport answer, which keeps RAR in step between them. The work is done by
 * the synchronous functions; the background variants call them from a pool task. Failures to set a
 * default or to write the entry or icon go to the log and are not returned.
 */
#include "CorvellaApp/Extract/ArchiveDefaults.h"

#include "CorvellaApp/Extract/RarSupport.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"
#include "Host/DefaultApplications.h"
#include "Host/Executor.h"
#include "Host/FileOperations.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"
#include "Host/Paths.h"

namespace corvella::ArchiveDefaults {

std::vector<std::string> types(const ExtractServices& system) {
    return ArchiveDesktopEntry::claimedTypes(RarSupport::opensRar(system));
}

bool areCorvella(const host::DefaultApplications& applications, const std::vector<std::string>& types) {
    const std::string own(ArchiveDesktopEntry::desktopId);
    // One type held by another application settles the answer: with three types and two of them
    // ours, the result is false.
    for (const std::string& type : types)
        if (applications.defaultApplication(type) != own)
            return false;
    return true;
}

bool areCorvella(const ExtractServices& system) {
    return areCorvella(system.defaultApplications, types(system));
}

void makeCorvella(host::DefaultApplications& applications, const std::vector<std::string>& types,
                  host::Log& log) {
    const std::string own(ArchiveDesktopEntry::desktopId);
    for (const std::string& type : types)
        if (const auto set = applications.setDefaultApplication(type, own); !set)
            log.error(host::LogCategory::extract,
                      "couldn't become the default application of " + type + ": " + set.text());
}

// `done` carries no result, so a caller that needs to know whether the change took has to ask
// `areCorvella` again.
void makeCorvellaInBackground(const ExtractServices& system, const host::Lifetime& owner,
                              std::function<void()> done) {
    // The task holds its own copy of `system`, since it can run after this call has returned. The
    // claimed types are worked out inside it, which keeps a possible 7-Zip run off the calling
    // thread.
    host::runThenDeliver(
        system.executor.pool(), system.mainQueue, owner,
        [system](std::stop_token) { makeCorvella(system.defaultApplications, types(system), system.log); },
        std::move(done));
}

void installDesktopEntry(const ExtractServices& system) {
    const std::string executable = system.paths.executablePath().string();
    // Without a path the entry would have no program to start, so an entry already there is left
    // as it is.
    if (executable.empty())
        return;
    if (const auto installed = system.defaultApplications.installDesktopEntry(
            std::string(ArchiveDesktopEntry::desktopId),
            ArchiveDesktopEntry::text(executable, RarSupport::opensRar(system)));
        !installed)
        system.log.error(host::LogCategory::extract, "couldn't write the desktop entry: " + installed.text());
    // The icon the entry names, for a program that was never installed into the icon theme.
    const std::filesystem::path dataHome = system.paths.applicationSupportDirectory();
    // Tried even when writing the entry failed; the two steps are logged separately.
    if (!installUserProgramIcon(system.fileOperations, dataHome))
        system.log.error(host::LogCategory::extract,
                         "couldn't write the program's icon to " + userProgramIconPath(dataHome).string());
}

void installDesktopEntryInBackground(const ExtractServices& system) {
    // The stop token is ignored, so a task that has started runs through both steps.
    system.executor.pool().post([system](std::stop_token) {
        // Learned here once, so that the Tools page need not run 7-Zip on the main thread.
        RarSupport::sevenZipOpensRar(system);
        installDesktopEntry(system);
    });
}

} // namespace corvella::ArchiveDefaults
