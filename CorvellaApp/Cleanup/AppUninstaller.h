#pragma once

#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "CorvellaCore/Cleanup/LeftoverPlaces.h"
#include "CorvellaCore/Domain/Date.h"
#include "Host/AppBundles.h"
#include "Host/FileTree.h"
#include "Host/Log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

// Knows where applications keep their data: lists the installed bundles, measures them with what
// they keep in the user's Library and in the Linux places that stand for its folders (a Flatpak's
// private home, the XDG base directories, autostart entries and user units), lists what to move to
// the Trash for one application, finds the entries of applications that are gone, and moves such
// lists to the Trash. It keeps no state; callers run it off the main thread.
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
        bool operator==(const InstalledApp&) const = default;
    };

    struct Item {
        std::string path;
        std::int64_t bytes = 0;
        bool isAppBundle = false;
        // Matched only by the application's name, or a team container another application of the
        // same maker may share: never ticked or counted on its own.
        bool matchedByName = false;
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
        bool operator==(const TrashResult&) const = default;
    };

    using MeasureReport = std::function<void(const std::string& appPath, std::int64_t appBytes,
                                             std::int64_t leftoverBytes)>;

    // At most this many applications are measured at once.
    static constexpr int maximumConcurrentMeasurements = 4;

    // `home`: the user's home folder; `roots`: the application folders; `trashFolders`: the user's
    // own trash folders, whose copies never count as installed and whose contents are never
    // offered; `places`: the base directories searched beside the Library (their defaults in
    // `home` when none are given). A folder that cannot be listed is passed over with a line in
    // `log`.
    AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log, std::string home,
                   std::vector<std::string> roots, std::vector<std::string> trashFolders = {},
                   std::optional<LeftoverPlaces::Folders> places = std::nullopt);

    // The base directories of this session's environment, with the folders of installed desktop
    // entries: the XDG application folders and the Flatpak installations' exports.
    static LeftoverPlaces::Folders sessionPlaces(const std::string& home);

    std::string library() const { return home_ + "/Library"; }
    const std::string& home() const { return home_; }

    std::vector<InstalledApp> installedApps() const;
    // Calls `onEach` once per application, from threads of the executor's pool (the calling thread
    // among them), as the measurements finish.
    void measure(const std::vector<InstalledApp>& apps, const std::string& library, const MeasureReport& onEach) const;
    // The bundle first, then its leftovers.
    std::vector<Item> items(const std::string& appPath, const std::string& bundleID, const std::string& name,
                            const std::string& library) const;
    std::vector<Item> leftovers(const std::string& bundleID, const std::string& name, const std::string& library) const;
    // Largest first.
    std::vector<OrphanGroup> orphans(const std::string& library) const;
    // Moves one application's items to the Trash: its bundle first, then what it left, in the
    // given order. When the bundle cannot be moved, the application stays installed and what it
    // left stays with it (`keptPaths`). A failure of one leftover does not stop the others.
    TrashResult moveToTrash(const std::vector<Item>& items) const;

    // The copies of `bundleID` other than `exceptPath` that still count as installed. While one
    // lives, the leftovers named after the identifier are its data too.
    std::vector<std::string> otherLiveCopies(const std::string& bundleID, const std::string& exceptPath) const;

    // The allocated size of what is at the path (a folder with everything below it); 0 when it
    // cannot be read.
    std::int64_t size(const std::string& path) const;

private:
    // The entries of the places that stand for the Library's folders, Linux places included.
    std::vector<LeftoverPlaces::Entry> libraryEntries(const std::vector<LeftoverPlaces::Place>& places) const;
    std::vector<std::string> listed(const std::string& folder) const;
    // The lower-cased identifiers of the programs whose desktop entries are installed.
    std::set<std::string> desktopEntryIDs() const;

    host::FileTree& files_;
    host::AppBundles& bundles_;
    host::Log& log_;
    const std::string home_;
    const std::vector<std::string> roots_;
    const std::vector<std::string> trashFolders_;
    const LeftoverPlaces::Folders places_;
};

} // namespace corvella
