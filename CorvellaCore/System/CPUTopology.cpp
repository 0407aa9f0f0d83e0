/*
 * Finds the processor's performance levels through a Sysctl and turns them into labels, levels per
 * core and a summary. discoverTopology builds the level list. With two or more levels, coreLabels,
 * coreLevels and summary walk the slots that assignment lays out, so they agree on the order.
 * Slots point into `levels`, so they must not outlive the topology or a change to that vector.
 */
#include "CorvellaCore/System/CPUTopology.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace corvella {

std::string CPUTopology::Level::symbol() const {
    if (name.empty())
        return {};
    std::int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(name.data(), offset, static_cast<std::int32_t>(name.size()), first);
    // U8_NEXT gives a negative value for ill-formed UTF-8; the replacement character then stands
    // in for it.
    if (first < 0)
        first = 0xFFFD;
    // Upper-casing goes through a string because one character can become several: "ß" gives "SS".
    icu::UnicodeString character(first);
    std::string upper;
    character.toUpper().toUTF8String(upper);
    return upper;
}

CPUTopology CPUTopology::flat(int coreCount) {
    return CPUTopology{{Level{0, "Cores", coreCount}}};
}

std::vector<CPUTopology::Slot> CPUTopology::assignment() const {
    std::vector<const Level*> order;
    order.reserve(levels.size());
    for (const Level& level : levels)
        order.push_back(&level);
    // Performance (index 0, 4 cores) and Efficiency (index 1, 2 cores) come out as E1, E2, P1, P2,
    // P3, P4.
    std::stable_sort(order.begin(), order.end(),
                     [](const Level* a, const Level* b) { return a->index > b->index; });
    std::vector<Slot> slots;
    for (const Level* level : order)
        for (int position = 0; position < level->coreCount; ++position)
            slots.push_back({level, position});
    return slots;
}

std::vector<std::string> CPUTopology::coreLabels() const {
    std::vector<std::string> labels;
    if (levels.empty())
        return labels;
    if (levels.size() == 1) {
        for (int n = 1; n <= levels.front().coreCount; ++n)
            labels.push_back(std::to_string(n));
        return labels;
    }
    for (const Slot& slot : assignment())
        labels.push_back(slot.level->symbol() + std::to_string(slot.position + 1));
    return labels;
}

std::vector<CPUTopology::Level> CPUTopology::coreLevels() const {
    std::vector<Level> result;
    for (const Slot& slot : assignment())
        result.push_back(*slot.level);
    return result;
}

std::string CPUTopology::summary() const {
    if (levels.size() < 2)
        return std::to_string(levels.empty() ? 0 : levels.front().coreCount) + " cores";
    std::string text;
    const Level* previous = nullptr;
    for (const Slot& slot : assignment()) {
        // The slots of one level are adjacent, so comparing with the previous slot names each
        // level once; a level without processors has no slot and is left out.
        if (slot.level == previous)
            continue;
        if (previous != nullptr)
            text += " \u00B7 ";
        text += std::to_string(slot.level->coreCount) + " " + slot.level->name;
        previous = slot.level;
    }
    return text;
}

CPUTopology discoverTopology(const Sysctl& sysctl, int fallbackCoreCount) {
    const std::optional<std::int64_t> logical = sysctl.integer("hw.logicalcpu");
    const int coreCount = logical ? static_cast<int>(*logical) : fallbackCoreCount;
    const std::optional<std::int64_t> levelCount = sysctl.integer("hw.nperflevels");
    if (levelCount && *levelCount >= 2) {
        CPUTopology topology;
        // The limit of 64 bounds the number of queries however large the reported count is.
        for (std::int64_t i = 0; i < *levelCount && i < 64; ++i) {
            const std::string prefix = "hw.perflevel" + std::to_string(i);
            const std::int64_t count = sysctl.integer(prefix + ".logicalcpu").value_or(0);
            // A level that is skipped leaves a gap in the indexes, since the others keep the
            // platform's number.
            if (count < 1)
                continue;
            std::string name = sysctl.text(prefix + ".name").value_or("Level " + std::to_string(i));
            topology.levels.push_back({static_cast<int>(i), std::move(name), static_cast<int>(count)});
        }
        if (!topology.levels.empty())
            return topology;
    }
    return CPUTopology::flat(coreCount);
}

} // namespace corvella
