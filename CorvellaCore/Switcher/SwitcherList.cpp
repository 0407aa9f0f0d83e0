/*
 * Builds the switcher's tiles from windows and applications. Lookup tables first turn the
 * application and recency lists into ranks, where a smaller number means more recent. Windows that
 * pass the filters become candidates, which are sorted and then turned into tiles. The process ids
 * noted during filtering decide at the end which applications get a tile of their own.
 */
#include "CorvellaCore/Switcher/SwitcherList.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace corvella::SwitcherList {

namespace {

bool holds(const std::vector<std::uint64_t>& spaces, std::uint64_t space) {
    return std::ranges::find(spaces, space) != spaces.end();
}

// Not a number fails both comparisons, so such a window never qualifies.
bool largeEnough(WindowSize size) {
    return size.width >= minimumSize.width && size.height >= minimumSize.height;
}

} // namespace

std::vector<SwitcherItem> make(const std::vector<WindowRecord>& windows, std::uint64_t activeSpace,
                               const std::vector<App>& apps, const std::vector<std::uint32_t>& recentWindows,
                               const std::optional<std::unordered_set<std::uint64_t>>& shownSpaces) {
    std::unordered_map<std::int32_t, std::size_t> appRank;
    // Holds pointers into `apps`, which stays unchanged for the whole call, so no name is copied
    // here.
    std::unordered_map<std::int32_t, const std::string*> appName;
    appRank.reserve(apps.size());
    appName.reserve(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
        // try_emplace keeps the first entry, so a process id listed twice keeps its better rank
        // and the name that goes with it.
        appRank.try_emplace(apps[i].pid, i);
        appName.try_emplace(apps[i].pid, &apps[i].name);
    }
    std::unordered_map<std::uint32_t, std::size_t> recency;
    recency.reserve(recentWindows.size());
    for (std::size_t i = 0; i < recentWindows.size(); ++i)
        recency.try_emplace(recentWindows[i], i);

    struct Candidate {
        const WindowRecord* window;
        std::size_t recency;
        bool onActive;
        std::size_t appRank;
    };
    std::vector<Candidate> candidates;
    std::unordered_set<std::int32_t> pidsWithCandidates;
    for (const WindowRecord& window : windows) {
        const auto rank = appRank.find(window.pid);
        if (rank == appRank.end() || window.spaces.empty() || !largeEnough(window.size))
            continue;
        // This has to come before the desktop filter: an application whose windows all lie on
        // desktops that are not shown then gets no application tile either.
        pidsWithCandidates.insert(window.pid);
        if (shownSpaces && std::ranges::none_of(window.spaces, [&](std::uint64_t space) {
                return shownSpaces->contains(space);
            }))
            continue;
        const auto recent = recency.find(window.windowID);
        // A window missing from the recency list gets the largest possible rank, which sorts it
        // behind every listed one.
        candidates.push_back(
            {&window, recent == recency.end() ? std::numeric_limits<std::size_t>::max() : recent->second,
             holds(window.spaces, activeSpace), rank->second});
    }

    // Recency decides first. Unlisted windows on the active desktop all share the key (max, 0, 0),
    // so only a stable sort keeps them in list order. The others compare by application: (max, 1,
    // 0) comes before (max, 1, 2).
    std::ranges::stable_sort(candidates, [](const Candidate& a, const Candidate& b) {
        const auto key = [](const Candidate& c) {
            return std::tuple(c.recency, c.onActive ? 0 : 1, c.onActive ? std::size_t{0} : c.appRank);
        };
        return key(a) < key(b);
    });

    std::vector<SwitcherItem> items;
    items.reserve(candidates.size() + apps.size());
    for (const Candidate& candidate : candidates) {
        const WindowRecord& window = *candidate.window;
        std::string title = window.title;
        // The lookup cannot fail, because a window became a candidate only if its process id was
        // in appRank, and both maps hold the same keys.
        if (title.empty())
            title = *appName.at(window.pid);
        items.push_back(
            {SwitcherItem::Kind::window(window.windowID), window.pid, std::move(title), candidate.onActive});
    }
    for (const App& app : apps) {
        if (!pidsWithCandidates.contains(app.pid))
            items.push_back({SwitcherItem::Kind::app(), app.pid, app.name, false});
    }
    return items;
}

} // namespace corvella::SwitcherList
