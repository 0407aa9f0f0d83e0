#pragma once

#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "CorvellaCore/Cleanup/LaunchItem.h"
#include "CorvellaCore/Cleanup/SessionItems.h"
#include "CorvellaCore/Domain/Expected.h"
#include "Host/AppBundles.h"
#include "Host/FileOperations.h"
#include "Host/FileTree.h"
#include "Host/LaunchJobs.h"
#include "Host/Log.h"
#include "Host/ServiceManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace corvella {

// Finds the background agents and daemons installed for the user or the whole machine, asks the
// job control tool which are loaded, running or switched off, and switches the user's own agents.
// Beside them it finds what the session starts: the service units of the user's service manager,
// with their state from it, and the desktop's autostart entries, and it switches the user's
// units through the manager and the autostart entries for the user as desktops do (a copy in the
// user's autostart folder that hides the entry). It keeps no state; callers run it off the main
// thread, one call at a time. A folder that cannot be listed, and a tool that cannot be started,
// are passed over with a line in the log.
class BackgroundItemsService {
public:
    struct Row {
        LaunchItem item;
        std::optional<std::string> ownerName;
        std::optional<std::string> ownerPath;
        std::optional<std::int32_t> pid;
        std::optional<std::int64_t> memoryBytes;
        bool isDisabled = false;
        bool isOrphan = false;
        // What the unit or autostart entry calls itself (its Description or Name).
        std::optional<std::string> displayName;
        // Whether it runs can be told (a unit's state comes from the service manager, which may
        // not be running).
        bool isStateKnown = true;
        // A unit or autostart entry the user may switch on and off here.
        bool isSwitchable = false;
        // The folder its file was found in, as it was then (zeros where it could not be opened).
        host::FileTree::FolderIdentity folder = {};

        const std::string& id() const { return item.plistPath; }
        bool operator==(const Row&) const = default;
    };

    // Where the session's units and autostart entries lie, and who runs them.
    struct Session {
        // Without a manager no unit and no autostart entry is looked at.
        host::ServiceManager* manager = nullptr;
        host::FileOperations* fileOperations = nullptr;
        // The user's configuration folder ($XDG_CONFIG_HOME): "systemd/user" and "autostart" in it.
        std::string configHome;
        // The system's autostart folders, the first the most important ($XDG_CONFIG_DIRS/autostart).
        std::vector<std::string> autostartFolders;
        // The folders of the units the system gives every user, the first the most important.
        std::vector<std::string> userUnitFolders;
        // The folders of the system's own units, shown and never switched.
        std::vector<std::string> systemUnitFolders;
        // The Flatpak installations (each holding "app/<id>").
        std::vector<std::string> flatpakInstallations;
        // Where a program named without a folder is looked for ($PATH).
        std::vector<std::string> programFolders;
        // The installed applications, by path, that a unit or entry may belong to.
        std::function<AppRemoval::Index()> installedApps;
    };

    // Why a switch did not take. A refusal's text is the system's reason, where it gave one, and
    // empty otherwise.
    enum class SwitchFailure { refused, noServiceManager };

    // `home`: the user's home folder; `systemRoot`: where "/Library" and "/Applications" lie ("" for
    // the machine's own).
    BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles, host::LaunchJobs& jobs,
                           host::Log& log, std::string home, std::string systemRoot = "");
    BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles, host::LaunchJobs& jobs,
                           host::Log& log, std::string home, std::string systemRoot, Session session);

    std::vector<Row> load();
    // Switches one of the user's own agents or units, or an autostart entry for the user.
    Done<SwitchFailure> setEnabled(bool enabled, const LaunchItem& item);
    // Takes an agent or a unit out of the user's session before its file goes to the Trash.
    void unload(const LaunchItem& item);
    // Takes the row's item out of the session and moves its file to the Trash, from the folder it
    // was found in. Fails with nothing changed where another folder is at that path now (EXDEV:
    // one mounted over it or on its way; ESTALE: another put in its place).
    Done<std::error_code> moveToTrash(const Row& row);

    // The items of the "*.plist" files of a folder, in listing order.
    std::vector<LaunchItem> items(const std::string& directory, LaunchItem::Scope scope) const;
    // The application bundle the item belongs to.
    std::optional<std::string> owner(const LaunchItem& item) const;

private:
    std::string userDomain() const;
    std::vector<Row> sessionRows();
    void appendUnitRows(std::vector<Row>& rows);
    void appendAutostartRows(std::vector<Row>& rows);
    // The entries of the files of a folder that end in `suffix`, read with `syntax`.
    std::vector<SessionItems::Entry> sessionEntries(const std::string& folder, LaunchItem::Scope scope,
                                                    const std::string& suffix, KeyFile::Syntax syntax) const;
    std::optional<KeyFile> readKeyFile(const std::string& path, KeyFile::Syntax syntax) const;
    // The names linked into the ".wants" and ".requires" folders below `folders`: the enabled units.
    std::set<std::string> linkedUnits(const std::vector<std::string>& folders) const;
    // Fills in the owner, orphan flag and program path of a row of the session.
    void completeSessionRow(Row& row, const AppRemoval::Index& apps) const;
    Done<SwitchFailure> switchUnit(bool enabled, const LaunchItem& item);
    Done<SwitchFailure> switchAutostart(bool enabled, const LaunchItem& item);
    std::string serviceTarget(const LaunchItem& item) const;
    // The folder's names; none where it is not there or cannot be listed.
    std::vector<std::string> listed(const std::string& folder) const;
    // The tool's run; status -1 and no output when it did not run to its end.
    host::LaunchJobs::Run launchctl(const std::vector<std::string>& arguments);

    host::FileTree& files_;
    host::AppBundles& bundles_;
    host::LaunchJobs& jobs_;
    host::Log& log_;
    const std::string home_;
    const std::string systemRoot_;
    const Session session_;
};

} // namespace corvella
