#pragma once

#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/ProcessUsage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// The column the processes card sorts by.
enum class ProcessSortKey { name, status, cpu, memory };

// The sort state of the processes card: a column and a direction.
struct ProcessSort {
    ProcessSortKey key = ProcessSortKey::cpu;
    bool ascending = false;

    // A click on a column header: the current column flips its direction, another column becomes
    // current and starts descending.
    ProcessSort clicked(ProcessSortKey column) const;

    bool operator==(const ProcessSort&) const = default;
};

// Filtering and sorting of the processes card's two lists, and which rows may be signalled.
namespace ProcessTable {

// Whether `name` contains `filter` regardless of case; an empty filter matches every name. The
// filter is used exactly as typed (not trimmed).
bool nameMatches(std::string_view name, std::string_view filter);

// The rows whose names match, in the given order, then sorted: ascending is a stable sort by the
// column, descending exactly its reverse. `status` orders applications by their state's raw text
// (active, background, hidden) and processes by process id.
std::vector<AppUsage> filteredSorted(const std::vector<AppUsage>& apps, std::string_view filter, ProcessSort sort);
std::vector<ProcessUsage> filteredSorted(const std::vector<ProcessUsage>& processes, std::string_view filter,
                                         ProcessSort sort);

// Whether a process row offers its quit entries: never for pids below 2, the program's own
// process or the login window.
bool canSignal(std::int32_t pid, std::string_view name, std::int32_t ownPid);

} // namespace ProcessTable

} // namespace corvella
