/*
 * Builds the switcher's list in one pass: applications by recency, then the window list turned
 * into records, then the desktops of each record, and last the set of desktops to show.
 * SwitcherList::make combines these with the focus order. Each answer the window server fails to
 * give has a substitute, so a list is still made.
 */
#include "CorvellaApp/Windows/WindowInventory.h"

#include "CorvellaApp/Platform/WindowManagerCalls.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/DesktopHistory.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaCore/Switcher/SwitcherList.h"
#include "CorvellaCore/Switcher/SwitcherSpaces.h"
#include "CorvellaCore/Switcher/WindowDescriptions.h"

#include <limits>
#include <unordered_set>

namespace corvella::WindowInventory {

std::vector<SwitcherItem> items(SwitcherScope scope, const Sources& sources) {
    std::vector<SwitcherList::App> apps;
    std::unordered_set<std::int32_t> pids;
    for (const host::RunningApplication& app : sources.apps.appsByRecency()) {
        if (app.processIdentifier < std::numeric_limits<std::int32_t>::min() ||
            app.processIdentifier > std::numeric_limits<std::int32_t>::max())
            continue;
        const auto pid = static_cast<std::int32_t>(app.processIdentifier);
        apps.push_back({pid, app.localizedName});
        pids.insert(pid);
    }

    // A failed query counts as an empty window list, so the applications still reach the list.
    const PropertyValue windowList =
        sources.windowServer.windowList(host::WindowServer::excludeDesktopElements, 0)
            .value_or(PropertyValue(PropertyValue::Array{}));
    std::vector<WindowRecord> records = WindowDescriptions::records(windowList, pids);

    std::vector<std::uint32_t> numbers;
    numbers.reserve(records.size());
    for (const WindowRecord& record : records)
        numbers.push_back(record.windowID);

    std::uint64_t activeSpace = 1;
    const auto spaces = WindowManagerCalls::spaces(sources.windowServer, numbers);
    const auto mainConnection = WindowManagerCalls::mainConnection(sources.windowServer);
    const auto getActiveSpace = WindowManagerCalls::getActiveSpace(sources.windowServer);
    // All three are needed together, since the active desktop's number means something only beside
    // window desktops numbered by the same server.
    if (spaces && mainConnection && getActiveSpace) {
        activeSpace = getActiveSpace(mainConnection());
        for (WindowRecord& record : records)
            if (const auto found = spaces->find(record.windowID); found != spaces->end())
                record.spaces = found->second;
    } else {
        // Here activeSpace is still 1, so giving the windows on screen desktop 1 puts them on the
        // active one.
        const std::unordered_set<std::uint32_t> onScreen = WindowDescriptions::onScreen(windowList);
        for (WindowRecord& record : records)
            if (onScreen.contains(record.windowID))
                record.spaces = {1};
    }

    // Stays unset for any other scope, which is not the same as an empty set.
    std::optional<std::unordered_set<std::uint64_t>> shown;
    if (scope == SwitcherScope::currentDesktop) {
        if (const std::optional<std::vector<DisplaySpaces>> displays =
                WindowManagerCalls::displaySpaces(sources.windowServer)) {
            // Recorded before lastDesktops is read, so that the answer can reflect the displays
            // just fetched.
            sources.desktopHistory.record(displays);
            shown = SwitcherSpaces::shown(*displays, sources.desktopHistory.lastDesktops());
        } else {
            shown = std::unordered_set<std::uint64_t>{activeSpace};
        }
    }

    return SwitcherList::make(records, activeSpace, apps, sources.focusHistory.order(), shown);
}

} // namespace corvella::WindowInventory
