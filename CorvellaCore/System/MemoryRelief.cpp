/*
 * Works out how much memory each running application holds and which ones are worth naming in a
 * notice. Process footprints are first summed per application, by responsible process or by
 * install folder; the totals can then be filtered, sorted and cut to a limit, and the chosen ones
 * written out as text. The functions share no state, and each passes its result on as a plain
 * list.
 */
#include "CorvellaCore/System/MemoryRelief.h"

#include "CorvellaCore/Domain/ByteCountText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string_view>

namespace corvella::MemoryRelief {

std::vector<AppMemory> suggestions(const std::vector<AppMemory>& apps, const std::optional<std::string>& frontmost,
                                   std::size_t limit) {
    std::vector<AppMemory> kept;
    for (const AppMemory& app : apps) {
        // An absent frontmost equals no identifier, so it excludes nothing.
        if (app.bytes < minimumBytes || app.bundleID == frontmost)
            continue;
        if (app.bundleID == "com.apple.finder" || app.bundleID == "com.morvantelsie.corvella")
            continue;
        kept.push_back(app);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const AppMemory& a, const AppMemory& b) { return a.bytes > b.bytes; });
    if (kept.size() > limit)
        kept.resize(limit);
    return kept;
}

std::vector<AppMemory> charge(const std::vector<RunningAppEntry>& apps,
                              const std::vector<ProcessFootprint>& processes) {
    std::vector<AppMemory> result;
    result.reserve(apps.size());
    std::map<std::int32_t, std::size_t> byPid;
    for (std::size_t i = 0; i < apps.size(); ++i) {
        result.push_back({apps[i].id, apps[i].name, 0});
        // emplace keeps the first entry when two applications give the same pid, so the later one
        // gets nothing by pid.
        byPid.emplace(apps[i].pid, i);
    }
    const auto add = [&result](std::size_t index, std::uint64_t bytes) {
        std::uint64_t& total = result[index].bytes;
        // The room left is checked before adding, so a total stays at the maximum instead of
        // wrapping round to a small figure.
        total = bytes > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                          : total + bytes;
    };
    for (const ProcessFootprint& process : processes) {
        if (process.pid <= 0)
            continue;
        // When a responsible process is given but belongs to no listed application, the process's
        // own pid is not tried; only the folder can still match.
        const std::int32_t owner = process.responsiblePid.value_or(process.pid);
        if (const auto found = byPid.find(owner); found != byPid.end()) {
            add(found->second, process.bytes);
            continue;
        }
        if (!process.executablePath)
            continue;
        for (std::size_t i = 0; i < apps.size(); ++i) {
            if (apps[i].path && process.executablePath->starts_with(*apps[i].path + "/")) {
                add(i, process.bytes);
                // Stopping here charges the process once even when folders nest, so the order of
                // the applications decides between an outer and an inner folder.
                break;
            }
        }
    }
    return result;
}

std::optional<std::string> installFolder(const std::optional<std::string>& executablePath) {
    static constexpr std::array<std::string_view, 12> shared = {
        "/bin",      "/sbin",      "/usr/bin",   "/usr/sbin",  "/usr/local/bin", "/usr/local/sbin",
        "/usr/games", "/usr/libexec", "/usr/lib", "/usr/local/lib", "/opt", "/app/bin"};
    if (!executablePath || !executablePath->starts_with('/'))
        return std::nullopt;
    const std::size_t slash = executablePath->rfind('/');
    const std::string folder = executablePath->substr(0, slash);
    // "/opt/Foo/foo" gives "/opt/Foo", while "/usr/bin/foo" gives nothing. The empty folder of
    // "/foo" is refused too, since as a prefix it would match every absolute path in charge.
    if (folder.empty() || std::find(shared.begin(), shared.end(), folder) != shared.end())
        return std::nullopt;
    return folder;
}

std::string noticeItems(const std::vector<AppMemory>& suggested) {
    std::string items;
    for (const AppMemory& app : suggested) {
        if (!items.empty())
            items += ", ";
        const auto bytes = static_cast<std::int64_t>(
            std::min<std::uint64_t>(app.bytes, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
        items += app.name + " " + ByteCountText::format(bytes);
    }
    return items;
}

} // namespace corvella::MemoryRelief
