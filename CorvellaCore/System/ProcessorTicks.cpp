/*
 * Reads the processor counters from the text of /proc/stat and turns two such readings into load
 * percentages. `parseProcessorTicks` splits the text into lines, and `ticksOfLine` folds the
 * columns of each processor line into a busy and a total sum. The counters only grow meaningful as
 * differences, so the caller keeps the earlier reading and hands it to `processorLoad` with the
 * current one.
 */
#include "CorvellaCore/System/ProcessorTicks.h"

#include "CorvellaCore/System/KernelText.h"

#include <algorithm>
#include <cctype>

namespace corvella {

namespace {

// The next word of `line` from `position` on, separated by spaces or tabs.
std::string_view nextWord(std::string_view line, std::size_t& position) {
    // At the end of the line this gives an empty word, which ends the number loop in
    // `ticksOfLine`.
    while (position < line.size() && (line[position] == ' ' || line[position] == '\t'))
        ++position;
    const std::size_t start = position;
    while (position < line.size() && line[position] != ' ' && line[position] != '\t')
        ++position;
    return line.substr(start, position - start);
}

bool isProcessorNumber(std::string_view text) {
    // The cast matters because isdigit is undefined for negative values, which a plain char may
    // hold.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::optional<ProcessorTicks> ticksOfLine(std::string_view line, std::size_t position) {
    // user nice system idle iowait irq softirq steal
    std::uint64_t values[8] = {};
    std::size_t count = 0;
    while (count < 8) {
        const std::optional<std::uint64_t> value = KernelText::unsignedInteger(nextWord(line, position));
        if (!value)
            break;
        values[count++] = *value;
    }
    // The fourth column is idle; without it busy time cannot be told from total time.
    if (count < 4)
        return std::nullopt;
    ProcessorTicks ticks;
    for (std::size_t i = 0; i < count; ++i)
        ticks.total += values[i];
    // A line may end before the iowait column. "cpu 100 0 50 800 50" gives total 1000, idle 850
    // and busy 150.
    const std::uint64_t idle = values[3] + (count > 4 ? values[4] : 0);
    ticks.busy = ticks.total - idle;
    return ticks;
}

} // namespace

std::optional<ProcessorTickCounts> parseProcessorTicks(std::string_view procStat) {
    std::optional<ProcessorTicks> all;
    std::vector<ProcessorTicks> perProcessor;
    while (!procStat.empty()) {
        const std::size_t end = procStat.find('\n');
        const std::string_view line = procStat.substr(0, end);
        // For a last line without a break, npos + 1 would be 0 and the loop would never end.
        procStat.remove_prefix(end == std::string_view::npos ? procStat.size() : end + 1);

        std::size_t position = 0;
        const std::string_view label = nextWord(line, position);
        if (!label.starts_with("cpu"))
            continue;
        const std::optional<ProcessorTicks> ticks = ticksOfLine(line, position);
        if (!ticks)
            continue;
        // The first usable "cpu" line wins; a repeated one does not replace it.
        if (label == "cpu")
            all = all.value_or(*ticks);
        else if (isProcessorNumber(label.substr(3)))
            perProcessor.push_back(*ticks);
    }
    if (!all)
        return std::nullopt;
    return ProcessorTickCounts{*all, std::move(perProcessor)};
}

double processorLoadPercent(const ProcessorTicks& previous, const ProcessorTicks& current) {
    // These checks come before the subtractions, which are unsigned and would wrap to huge values.
    if (current.total <= previous.total || current.busy < previous.busy)
        return 0;
    const double total = static_cast<double>(current.total - previous.total);
    const double busy = static_cast<double>(current.busy - previous.busy);
    // Going from busy 150 of 1000 to busy 200 of 1200 gives 50 / 200 = 25. If the idle sum drops,
    // busy can grow more than total, and the clamp holds the result at 100.
    return std::clamp(busy / total * 100.0, 0.0, 100.0);
}

ProcessorLoad processorLoad(const std::optional<ProcessorTickCounts>& previous,
                            const ProcessorTickCounts& current) {
    ProcessorLoad load;
    // Processors are matched by their position in the list, so readings of different lengths
    // cannot be paired.
    const bool comparable = previous && previous->perProcessor.size() == current.perProcessor.size();
    if (comparable)
        load.percent = processorLoadPercent(previous->all, current.all);
    for (std::size_t i = 0; i < current.perProcessor.size(); ++i)
        load.perProcessor.push_back(
            comparable ? processorLoadPercent(previous->perProcessor[i], current.perProcessor[i]) : 0.0);
    return load;
}

} // namespace corvella
