#pragma once

#include "CorvellaCore/Cleanup/LaunchItem.h"
#include "Host/AppBundles.h"
#include "Host/FileTree.h"
#include "Host/LaunchJobs.h"
#include "Host/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// Finds the background agents and daemons installed for the user or the whole machine, asks the
// job control tool which are loaded, running or switched off, and switches the user's own agents.
// It keeps no state and never writes a file; callers run it off the main thread, one call at a
// time. A folder that cannot be listed, and a tool that cannot be started, are passed over with a
// line in the log.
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

        const std::string& id() const { return item.plistPath; }
        bool operator==(const Row&) const = default;
    };

    // `home`: the user's home folder; `systemRoot`: where "/Library" and "/Applications" lie ("" for
    // the machine's own).
    BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles, host::LaunchJobs& jobs,
                           host::Log& log, std::string home, std::string systemRoot = "");

    std::vector<Row> load();
    // Switches one of the user's own agents; true when the tool accepted it.
    bool setEnabled(bool enabled, const LaunchItem& item);
    // Takes an agent out of the user's session before its list goes to the Trash.
    void unload(const LaunchItem& item);

    // The items of the "*.plist" files of a folder, in listing order.
    std::vector<LaunchItem> items(const std::string& directory, LaunchItem::Scope scope) const;
    // The application bundle the item belongs to.
    std::optional<std::string> owner(const LaunchItem& item) const;

private:
    std::string userDomain() const;
    std::string serviceTarget(const LaunchItem& item) const;
    // The folder's names; none where it is not there or cannot be listed.
    std::vector<std::string> listed(const std::string& folder) const;
    host::LaunchJobs::Result launchctl(const std::vector<std::string>& arguments);

    host::FileTree& files_;
    host::AppBundles& bundles_;
    host::LaunchJobs& jobs_;
    host::Log& log_;
    const std::string home_;
    const std::string systemRoot_;
};

} // namespace corvella
