/*
 * Checks how a process table is read from files under a proc folder: ids, processor time, resident
 * memory and names. The first test builds a small tree in a temporary folder and hands its root to
 * the table, so each expected value follows from the text written. The second uses the default
 * root and compares the results with what the running test process can learn about itself.
 */
#include "Host/Linux/Processes/LinuxProcessTable.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace corvella;

namespace {

const std::uint64_t ticksPerSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
const std::uint64_t pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));

// An empty stat or comm leaves that file out, which is how a process without a readable name is
// made.
void writeProcess(const test::TemporaryDirectory& root, const std::string& pid, const std::string& stat,
                  const std::string& comm) {
    if (!stat.empty())
        root.write("proc/" + pid + "/stat", stat);
    if (!comm.empty())
        root.write("proc/" + pid + "/comm", comm);
}

TEST(LinuxProcessTableTest, ReadsAMadeUpProcessTable) {
    test::TemporaryDirectory root;
    // A name with a space and parentheses of its own, as a program may give itself; the resident
    // pages are the stat line's 24th field.
    writeProcess(root, "1207",
                 "1207 ((a) b)) S 1 1207 1207 0 -1 4194560 1 0 0 0 250 50 0 0 20 0 3 0 99 70000 2560 100\n",
                 "(a) b)\n");
    writeProcess(root, "31", "31 (init) S 0 1 1 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 5 100 50 40\n", "init\n");
    // The line stops after field 15, so both processor times are there but the resident pages are
    // not.
    writeProcess(root, "9", "9 (gone) Z 1 9 9 0 -1 0 0 0 0 0 1 2", "");
    // This entry and the next two must stay out of the id list.
    root.write("proc/self/stat", "not a process folder");
    root.write("proc/meminfo", "MemTotal: 1 kB\n");
    root.write("proc/0/stat", "0 (zero) S 0 0 0 0 -1 0 0 0 0 0 1 1 0 0\n");
    const host::LinuxProcessTable table(root.path());

    // Numeric folders only, in id order, never 0.
    EXPECT_EQ(table.processIds(), (std::vector<std::int32_t>{9, 31, 1207}));
    // User and system ticks are added: 250 + 50 = 300, which is 3 seconds at 100 ticks per second.
    EXPECT_EQ(table.taskInfo(1207),
              (host::ProcessTable::TaskInfo{300ull * 1'000'000'000 / ticksPerSecond, 2560 * pageSize}));
    EXPECT_EQ(table.processName(1207), "(a) b)");
    EXPECT_EQ(table.processName(31), "init");
    // A process with a cut-short stat and no name cannot be read.
    EXPECT_EQ(table.taskInfo(9), std::nullopt);
    EXPECT_EQ(table.processName(9), std::nullopt);
    EXPECT_EQ(table.taskInfo(4242), std::nullopt);
    EXPECT_EQ(table.taskInfo(0), std::nullopt);
    EXPECT_EQ(table.taskInfo(-1), std::nullopt);
    EXPECT_GE(table.activeProcessorCount(), 1);

    // A root with no proc folder gives an empty list.
    test::TemporaryDirectory empty;
    EXPECT_TRUE(host::LinuxProcessTable(empty.path()).processIds().empty());
}

TEST(LinuxProcessTableTest, ReadsThisProcessFromTheRealProcessTable) {
    const host::LinuxProcessTable table;
    const auto self = static_cast<std::int32_t>(::getpid());
    const std::vector<std::int32_t> ids = table.processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), self), ids.end());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));

    // getline drops the newline that ends comm, so processName must return the name without it.
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    EXPECT_EQ(table.processName(self), name);

    // Some processor time spent, and memory resident, as this very test shows.
    volatile std::uint64_t sum = 0;
    // The volatile sum keeps the loop from being optimised away; processor time is counted in
    // ticks, so too short a run could still read 0.
    for (std::uint64_t i = 0; i < 50'000'000; ++i)
        sum = sum + i;
    const auto info = table.taskInfo(self);
    ASSERT_TRUE(info);
    EXPECT_GT(info->cpuNanoseconds, 0u);
    EXPECT_GT(info->residentBytes, 1024u * 1024u);
    EXPECT_EQ(table.activeProcessorCount(), static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace
