/*
 * Turns the process table into the rows of the process list. The service remembers each process's
 * processor time between two listings and makes a percentage from the difference, the clock and
 * the number of processors, so a first listing shows 0 throughout. One test works out the figures
 * on a simulated table, the other reads the real one.
 */
#include "CorvellaApp/System/ProcessListService.h"
#include "Host/Linux/Processes/LinuxProcessTable.h"
#include "Host/Simulated/SimulatedClock.h"
#include "Host/Simulated/SimulatedProcessTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace corvella {
namespace {

using Process = host::SimulatedProcessTable::Process;
using TaskInfo = host::ProcessTable::TaskInfo;

// Processor times are counted in nanoseconds.
constexpr std::uint64_t second = 1'000'000'000;

TEST(ProcessListServiceTest, ListsReadableProcessesWithTheirShares) {
    host::SimulatedClock clock;
    host::SimulatedProcessTable table;
    table.setActiveProcessorCount(4);
    // 104,857,600 bytes are 100 times 1,048,576, so the row shows 100 MB. Process 31 has no
    // figures and is left out; process 32 has figures but no name and is listed as "pid 32".
    table.setProcesses({
        {30, TaskInfo{10 * second, 104'857'600}, "firefox"},
        {31, std::nullopt, "gone"},
        {32, TaskInfo{0, 1'048'576}, std::nullopt},
    });
    ProcessListService service(table, clock);
    EXPECT_EQ(service.processUsages(),
              (std::vector<ProcessUsage>{{30, "firefox", 0, 100}, {32, "pid 32", 0, 1}}));

    // 31 became readable: not remembered before, so 0 now; 30 used 4 s over 2 s on 4 processors.
    clock.advance(2);
    table.setProcesses({
        {30, TaskInfo{14 * second, 104'857'600}, "firefox"},
        {31, TaskInfo{5 * second, 0}, "back"},
    });
    EXPECT_EQ(service.processUsages(),
              (std::vector<ProcessUsage>{{30, "firefox", 50, 100}, {31, "back", 0, 0}}));
}

TEST(ProcessListServiceTest, ListsThisMachinesProcesses) {
    host::SimulatedClock clock;
    // The real table beside a simulated clock: this process must be found with a plausible size,
    // and its share is 0 as this is the first listing.
    host::LinuxProcessTable table;
    ProcessListService service(table, clock);
    const std::vector<ProcessUsage> listing = service.processUsages();
    const auto self = std::find_if(listing.begin(), listing.end(), [](const ProcessUsage& p) {
        return p.pid == static_cast<std::int32_t>(::getpid());
    });
    ASSERT_NE(self, listing.end());
    EXPECT_GT(self->memoryMB, 1.0);
    EXPECT_EQ(self->cpuPercent, 0);
    for (const ProcessUsage& process : listing)
        EXPECT_GT(process.pid, 0);
}

} // namespace
} // namespace corvella
