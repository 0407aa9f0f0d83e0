/*
 * Keeps a list of process ids ordered by recent use and answers questions from it. The list can be
 * seeded from the windows on screen and is then updated by moving or removing ids. The two queries
 * match it against the running applications and return indices into `running`, not process ids, so
 * a result holds only while that vector is unchanged. No state is kept here; the caller owns both
 * lists.
 */
#include "CorvellaCore/Dock/ActivationOrder.h"

#include "CorvellaCore/Domain/WindowProperties.h"

#include <algorithm>
#include <limits>
#include <map>

namespace corvella::ActivationOrder {

void moveToFront(std::vector<std::int32_t>& order, std::int32_t pid) {
    // Erasing first keeps each id unique: {5, 7, 9} with 9 becomes {9, 5, 7}.
    remove(order, pid);
    order.insert(order.begin(), pid);
}

void remove(std::vector<std::int32_t>& order, std::int32_t pid) {
    std::erase(order, pid);
}

std::vector<std::int32_t> onScreenOrder(const PropertyValue& windowList) {
    std::vector<std::int32_t> result;
    const PropertyValue::Array* windows = windowList.array();
    if (!windows)
        return result;
    for (const PropertyValue& window : *windows) {
        const PropertyValue* layer = window.find(WindowProperty::layer);
        const std::int64_t* layerNumber = layer ? layer->get<std::int64_t>() : nullptr;
        if (!layerNumber || *layerNumber != 0)
            continue;
        const PropertyValue* owner = window.find(WindowProperty::ownerPid);
        const std::int64_t* pid = owner ? owner->get<std::int64_t>() : nullptr;
        // The range is tested before the narrowing cast, which could otherwise turn an oversized
        // number into the id of another process: 4294967297 would become 1.
        if (!pid || *pid < std::numeric_limits<std::int32_t>::min() ||
            *pid > std::numeric_limits<std::int32_t>::max())
            continue;
        const auto ownerPid = static_cast<std::int32_t>(*pid);
        // The list runs front to back, so keeping the first occurrence places an owner by its
        // frontmost window.
        if (std::find(result.begin(), result.end(), ownerPid) == result.end())
            result.push_back(ownerPid);
    }
    return result;
}

std::optional<std::size_t> nextApp(const std::vector<std::int32_t>& order, std::int32_t excluding,
                                   std::int32_t self, const std::vector<AppFacts>& running) {
    const auto indexOf = [&](std::int32_t pid) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < running.size(); ++i)
            if (running[i].pid == pid)
                return i;
        return std::nullopt;
    };
    for (const std::int32_t pid : order) {
        if (pid == excluding || pid == self)
            continue;
        // `order` may still name processes that have ended; those have no index and are passed
        // over.
        const std::optional<std::size_t> index = indexOf(pid);
        if (!index)
            continue;
        const AppFacts& app = running[*index];
        if (app.regular && !app.hidden && !app.terminated)
            return index;
    }
    // The fallback ignores `order`, `excluding` and the hidden flag, so it can return the very
    // application that was excluded.
    for (std::size_t i = 0; i < running.size(); ++i)
        if (running[i].isFileManager)
            return i;
    return std::nullopt;
}

std::vector<std::size_t> byRecency(const std::vector<std::int32_t>& order, std::int32_t self,
                                   const std::vector<AppFacts>& running) {
    std::map<std::int32_t, std::size_t> positions;
    // try_emplace leaves an existing entry alone, so a repeated id counts at its most recent
    // position.
    for (std::size_t i = 0; i < order.size(); ++i)
        positions.try_emplace(order[i], i);
    const auto position = [&](std::size_t index) {
        const auto found = positions.find(running[index].pid);
        return found == positions.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    };
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < running.size(); ++i)
        if (running[i].regular && !running[i].terminated && running[i].pid != self)
            kept.push_back(i);
    // Ids missing from `order` all get the maximum position, and the stable sort keeps them as
    // they stood. With order {30, 10} and running pids 10, 20, 30 the result is {2, 0, 1}.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](std::size_t a, std::size_t b) { return position(a) < position(b); });
    return kept;
}

} // namespace corvella::ActivationOrder
