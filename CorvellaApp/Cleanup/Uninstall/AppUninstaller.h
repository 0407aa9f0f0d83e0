#pragma once

#include "CorvellaApp/Cleanup/Uninstall/AppImageEntryReader.h"
#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "CorvellaCore/Cleanup/LeftoverPlaces.h"
#include "CorvellaCore/Domain/Date.h"
#include "Host/AppBundles.h"
#include "Host/CommandRunner.h"
#include "Host/Executor.h"
#include "Host/FileTree.h"
#include "Host/Log.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvella {

// How the packages the system installed are learned: every package dpkg knows installed (of any
// architecture), as `dpkg-query` at `program` lists them, run by `commands`. None are learned
// without `commands`; where the tool cannot list them, the names of the other installed programs
// still count, and the failure is logged once.
struct InstalledPackagesQuery {
    host::CommandRunner* commands = nullptr;
    std::string program = "/usr/bin/dpkg-query";
    // The administrative folder of dpkg to read instead of the system's own (its "status" file
    // lists the packages); empty for the system's own.
    std::string adminFolder = {};
    double timeoutSeconds = 30;
    // Far above the names of all the packages a system may have installed.
    std::size_t outputLimit = 8 * 1024 * 1024;
};

// Knows where applications keep their data: lists the installed applications (bundles, Flatpak apps,
// AppImages), measures them with what they keep in the user's Library and in the Linux places that
// stand for its folders (a Flatpak's private home, the XDG base directories, autostart entries and
// user units), lists what to move to the Trash for one application, finds the entries of
// applications that are gone, and removes such lists: a Flatpak app through `flatpak uninstall`,
// everything else to the Trash. It keeps no state but what each AppImage's image declares, read once
// while the file stays as it was; callers run it off the main thread.
class AppUninstaller {
public:
    struct InstalledApp {
        std::string path;
        std::string bundleID;
        std::string name;
        std::optional<std::string> version;
        std::optional<Date> lastUsed;
        std::optional<std::int64_t> appBytes;
        std::optional<std::int64_t> leftoverBytes;
        AppRemoval::AppKind kind = AppRemoval::AppKind::bundle;
        bool operator==(const InstalledApp&) const = default;
    };

    struct Item {
        std::string path;
        std::int64_t bytes = 0;
        bool isAppBundle = false;
        // Matched only by the application's name, or a team container another application of the
        // same maker may share: never ticked or counted on its own.
        bool matchedByName = false;
        // The folder the item was found in, as it was then (zeros where that is not known): the item
        // is moved from that very folder or not at all.
        host::FileTree::FolderIdentity folder = {};
        bool operator==(const Item&) const = default;
    };

    struct OrphanGroup {
        std::string bundleID;
        std::optional<std::string> vendorApp;
        std::vector<Item> items;
        std::int64_t totalBytes() const;
        bool operator==(const OrphanGroup&) const = default;
    };

    struct TrashResult {
        std::int64_t movedBytes = 0;
        std::vector<std::string> failedPaths; // home folder shown as "~"
        // What the application left, kept because its bundle could not be moved (home folder
        // shown as "~").
        std::vector<std::string> keptPaths;
        // What Flatpak uninstalled: gone for good, so not counted as moved to the Trash.
        std::int64_t uninstalledBytes = 0;
        bool operator==(const TrashResult&) const = default;
    };

    using MeasureReport = std::function<void(const std::string& appPath, std::int64_t appBytes,
                                             std::int64_t leftoverBytes)>;

    // At most this many applications are measured at once.
    static constexpr int maximumConcurrentMeasurements = 4;

    // How Flatpak apps are uninstalled: the `flatpak` program at `program`, run by `commands`.
    struct FlatpakTool {
        host::CommandRunner* commands = nullptr;
        std::string program = "/usr/bin/flatpak";
        // The system's installation asks the administrator first, and waits for the answer.
        double timeoutSeconds = 600;
    };

    // `home`: the user's home folder; `folders`: the application folders; `trashFolders`: the
    // user's own trash folders, whose copies never count as installed and whose contents are never
    // offered; `places`: the base directories searched beside the Library (their defaults in `home`
    // when none are given). A folder that cannot be listed is passed over with a line in `log`.
    // Applications are measured on the pool of `executor`. `appImageEntries` reads the identifier an
    // AppImage declares in its own desktop entry, as it is measured or reviewed. `packages` lists the
    // system's packages, whose names other programs answer to.
    AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log, host::Executor& executor,
                   std::string home, AppRemoval::AppFolders folders, std::vector<std::string> trashFolders,
                   std::optional<LeftoverPlaces::Folders> places, FlatpakTool flatpak,
                   AppImageEntryReader appImageEntries = {}, InstalledPackagesQuery packages = {});
    AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log, host::Executor& executor,
                   std::string home, AppRemoval::AppFolders folders, std::vector<std::string> trashFolders = {},
                   std::optional<LeftoverPlaces::Folders> places = std::nullopt);

    std::string library() const { return home_ + "/Library"; }
    const std::string& home() const { return home_; }

    std::vector<InstalledApp> installedApps() const;
    // Calls `onEach` once per application, from threads of the executor's pool (the calling thread
    // among them), as the measurements finish. What is counted beside the application is what its
    // review ticks (`isTicked`): what the review and the move leave out is never counted.
    void measure(const std::vector<InstalledApp>& apps, const std::string& library, const MeasureReport& onEach) const;
    // The bundle first, then, for an AppImage, the desktop entries and icons integrated for it, then
    // its leftovers. Nothing else is ever moved for the application.
    std::vector<Item> items(const std::string& appPath, const std::string& bundleID, const std::string& name,
                            const std::string& library) const;
    // What the application keeps in the user's folders. `appPath`: where the application is or was.
    // Its own: what an identifier it declares matches (its bundle or Flatpak id, the id of a desktop
    // entry of its own: one integrated for it, or the one in an AppImage's image) while no other
    // installed program answers to that identifier (by its desktop id, the program its entry runs,
    // its window class, its icon, its package). Matched by name only: what an AppImage's file name
    // matches, and what an identifier another program answers to matches. Never offered: what
    // another installed program (a desktop entry other than the application's own, a Flatpak app or
    // AppImage of another identifier, a registered bundle) is named after, and the units and
    // autostart entries the system ships.
    std::vector<Item> leftovers(const std::string& bundleID, const std::string& name,
                                const std::string& library, const std::string& appPath = {}) const;
    // The review ticks the item: the application itself always, what it left when that is its own
    // and no other copy of it lives.
    static bool isTicked(const Item& item, bool sharedWithLiveCopy);
    // Largest first.
    std::vector<OrphanGroup> orphans(const std::string& library) const;
    // Removes one application's items, and nothing else: the application first, then what it left,
    // in the given order. The application goes as its form asks: a Flatpak app is uninstalled from
    // its installation, an AppImage or a bundle goes to the Trash. When the application cannot be
    // removed, it stays installed and what it left stays with it (`keptPaths`). Each item moves from
    // the folder it was found in; where another folder is at that path now (one mounted over it, or
    // put in its place), the item stays and is reported as not moved. A failure of one leftover does
    // not stop the others.
    TrashResult moveToTrash(const std::vector<Item>& items) const;

    // Every copy the system knows of an application with that identifier (compared without regard
    // to case): the bundles registered for it, and Flatpak apps and AppImages of the folders with it.
    std::vector<std::string> copiesOf(const std::string& bundleID) const;
    // The copies of `bundleID` other than `exceptPath` that still count as installed. While one
    // lives, the leftovers named after the identifier are its data too.
    std::vector<std::string> otherLiveCopies(const std::string& bundleID, const std::string& exceptPath) const;
    // The Flatpak app or AppImage of the application folders at `path`; none for anything else,
    // and for a protected one.
    std::optional<AppRemoval::App> packagedApp(const std::string& path) const;
    // The form of the application at `path`, by the folder it lies in.
    AppRemoval::AppKind kindAt(const std::string& path) const;
    const AppRemoval::AppFolders& folders() const { return folders_; }

    // The allocated size of what is at the path (a folder with everything below it); 0 when it
    // cannot be read.
    std::int64_t size(const std::string& path) const;

private:
    // The folders listed, by path, as they were when listed.
    using ListedFolders = std::map<std::string, host::FileTree::FolderIdentity>;
    // One look at the user's folders and the installed programs, shared by every application
    // measured or reviewed with it: the entries of the places, the desktop entries integrated for
    // AppImages, the index of the application folders, and who answers to which name.
    struct Scan;
    Scan scan(const std::string& library) const;
    // What of the scan is the application's own: the application itself, the desktop entries
    // integrated for an AppImage, those a Flatpak app exports.
    std::set<std::string> ownEntries(const Scan& scan, const std::string& appPath, const std::string& bundleID) const;
    std::vector<Item> items(const Scan& scan, const std::string& appPath, const std::string& bundleID,
                            const std::string& name) const;
    std::vector<Item> leftovers(const Scan& scan, const std::string& bundleID, const std::string& name,
                                const std::string& appPath) const;
    std::vector<std::string> otherLiveCopies(const Scan& scan, const std::string& bundleID,
                                             const std::string& exceptPath) const;

    // The entries of the places that stand for the Library's folders, Linux places included; each
    // folder listed is remembered in `listedFolders`.
    std::vector<LeftoverPlaces::Entry> libraryEntries(const std::vector<LeftoverPlaces::Place>& places,
                                                      ListedFolders& listedFolders) const;
    // The names in `folder`, and the folder listed in `identity` where asked.
    std::vector<std::string> listed(const std::string& folder,
                                    host::FileTree::FolderIdentity* identity = nullptr) const;
    // The item of an entry listed, with the folder it was listed in.
    Item leftoverItem(const LeftoverPlaces::Entry& entry, bool matchedByName,
                      const ListedFolders& listedFolders) const;
    // The folder at `path` as it is now; zeros when it cannot be opened.
    host::FileTree::FolderIdentity folderAt(const std::string& path, host::FileTree::Reach reach) const;
    // The installed desktop entries: lower-cased identifier and path.
    std::vector<std::pair<std::string, std::string>> desktopEntries() const;
    // The lower-cased identifiers of the programs whose desktop entries are installed.
    std::set<std::string> desktopEntryIDs() const;
    // The unit, drop-in, enabling link or autostart entry is the system's: one of that name lies
    // in the system's folders, or it leads into /usr, or it is a mask.
    bool isShippedBySystem(const LeftoverPlaces::Entry& entry) const;
    // The Flatpak apps and AppImages of the folders.
    AppRemoval::Index packagedIndex() const;
    // The lower-cased names of the packages the system installed; none where they cannot be listed.
    std::vector<std::string> installedPackages() const;
    // The identifiers the AppImage at `appPath` declares: `integrated`, those of the desktop entries
    // integrated for it, then the one of the entry in its image. Its file name declares none.
    std::vector<std::string> declaredIdentifiers(const std::string& appPath,
                                                 std::vector<std::string> integrated) const;
    // The identifier the image of the AppImage at `path` declares, read again only when the file
    // changed since it was last read. Any thread.
    std::optional<std::string> imageIdentifier(const std::string& path) const;
    std::vector<std::string> copiesOf(const std::string& bundleID, const AppRemoval::Index& packaged) const;
    // Uninstalls the Flatpak app at `path`; true once its folder is gone.
    bool uninstallFlatpak(const std::string& path) const;
    // The desktop entries and icons integrated for the AppImage at `path`: an icon only where it is
    // a picture in the user's icon folders, reached through no link and no "..", and matched by name
    // only where another installed program answers to its name.
    std::vector<Item> integrationFiles(const Scan& scan, const std::string& path) const;
    // The picture at `path`, an item when it is a file reached through no link and no mount.
    std::optional<Item> iconItem(const std::string& path) const;

    host::FileTree& files_;
    host::AppBundles& bundles_;
    host::Log& log_;
    host::Executor& executor_;
    const std::string home_;
    const AppRemoval::AppFolders folders_;
    const std::vector<std::string> trashFolders_;
    const LeftoverPlaces::Folders places_;
    const FlatpakTool flatpak_;
    const AppImageEntryReader appImageEntries_;
    const InstalledPackagesQuery packages_;
    // Set once a failure to list the packages is logged.
    const std::shared_ptr<std::atomic_flag> packageFailureLogged_ = std::make_shared<std::atomic_flag>();

    // What each AppImage's image declared, by path, with the file's status when it was read.
    struct ImageIdentifiers {
        std::mutex mutex;
        std::map<std::string, std::pair<host::FileTree::Status, std::optional<std::string>>> byPath;
    };
    const std::shared_ptr<ImageIdentifiers> imageIdentifiers_ = std::make_shared<ImageIdentifiers>();
};

} // namespace corvella
