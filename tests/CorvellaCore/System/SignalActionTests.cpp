/*
 * Tests the two decisions around signalling a process: what to do when the user asks, and whether
 * to go ahead once they have confirmed. plan reads the name, start time and permission through a
 * probe and returns a step with an optional start time. sendsAfterConfirmation later compares that
 * start time with a fresh one, because a pid can pass to another process while the question is
 * open. The fake process table answers the probe and logs the pids it was asked about.
 */
#include "CorvellaCore/System/SignalAction.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace corvella {
namespace {

using SignalAction::Plan;
using SignalAction::Step;

// A process table the test scripts, recording every question asked of it.
struct FakeProcesses {
    // A pid missing from a map reads as an unknown name, an unknown start time or no permission.
    std::map<std::int32_t, std::string> names;
    std::map<std::int32_t, std::uint64_t> starts;
    std::map<std::int32_t, bool> signallable;
    std::vector<std::int32_t> asked;

    // The callbacks capture this, so the table must outlive the probe it hands out.
    SignalAction::ProcessProbe probe() {
        return {
            .name = [this](std::int32_t pid) -> std::optional<std::string> {
                asked.push_back(pid);
                const auto found = names.find(pid);
                return found == names.end() ? std::nullopt : std::optional(found->second);
            },
            .startTime = [this](std::int32_t pid) -> std::optional<std::uint64_t> {
                asked.push_back(pid);
                const auto found = starts.find(pid);
                return found == starts.end() ? std::nullopt : std::optional(found->second);
            },
            .maySignal = [this](std::int32_t pid) {
                asked.push_back(pid);
                const auto found = signallable.find(pid);
                return found != signallable.end() && found->second;
            },
        };
    }
};

constexpr std::int32_t ownPid = 4000;

TEST(SignalActionTest, PassesOverGuardedRowsWithoutAskingTheSystem) {
    struct Case {
        std::int32_t pid;
        std::string name;
    };
    // Four rows are guarded by pid: zero, one, our own and a negative one. Pid 900 is ordinary, so
    // there the name "loginwindow" alone must guard the row.
    for (const Case& c : {Case{0, "kernel"}, Case{1, "systemd"}, Case{ownPid, "corvella"}, Case{900, "loginwindow"},
                          Case{-7, "negative"}}) {
        FakeProcesses processes;
        processes.names[c.pid] = c.name;
        // Permission is granted so that an empty plan cannot be put down to a refusal.
        processes.signallable[c.pid] = true;
        EXPECT_EQ(SignalAction::plan(c.pid, c.name, ownPid, processes.probe()), Plan{}) << c.pid;
        EXPECT_TRUE(processes.asked.empty()) << c.pid;
    }
}

TEST(SignalActionTest, PlansFromNameStartTimeAndPermission) {
    struct Case {
        std::string what;
        std::optional<std::string> reportedName;
        std::optional<std::uint64_t> start;
        bool maySignal;
        Plan expected;
    };
    // The plan carries start time 77 just when the signal is permitted, the reported name still
    // equals the row's "editor" and the start time is readable. Losing the name or the start time
    // still leads to the question, but without a start time. Losing permission refuses, even when
    // the name and start time match.
    const Case cases[] = {
        {"the same process, signallable", "editor", 77, true, {Step::confirm, 77}},
        {"another user's process", "editor", 77, false, {Step::refuse, std::nullopt}},
        {"ended: nothing readable, no permission", std::nullopt, std::nullopt, false, {Step::refuse, std::nullopt}},
        {"another name now: asked, never verified", "other", 77, true, {Step::confirm, std::nullopt}},
        {"no name reported: asked, never verified", std::nullopt, 77, true, {Step::confirm, std::nullopt}},
        {"start time unreadable: asked, never verified", "editor", std::nullopt, true, {Step::confirm, std::nullopt}},
    };
    for (const Case& c : cases) {
        FakeProcesses processes;
        // An absent value adds no map entry, which the probe reports as unreadable.
        if (c.reportedName)
            processes.names[500] = *c.reportedName;
        if (c.start)
            processes.starts[500] = *c.start;
        processes.signallable[500] = c.maySignal;
        EXPECT_EQ(SignalAction::plan(500, "editor", ownPid, processes.probe()), c.expected) << c.what;
    }
}

TEST(SignalActionTest, SendsAfterConfirmationOnlyToTheSameVerifiedProcess) {
    const Plan verified{Step::confirm, 77};
    // Sending needs a confirm step, a planned start time and an equal current one. The checks
    // below break these one at a time, and the default plan comes last.
    EXPECT_TRUE(SignalAction::sendsAfterConfirmation(verified, 77));
    EXPECT_FALSE(SignalAction::sendsAfterConfirmation(verified, 78)) << "the pid went to a new process";
    EXPECT_FALSE(SignalAction::sendsAfterConfirmation(verified, std::nullopt)) << "the process ended";
    EXPECT_FALSE(SignalAction::sendsAfterConfirmation({Step::confirm, std::nullopt}, 77)) << "never verified";
    EXPECT_FALSE(SignalAction::sendsAfterConfirmation({Step::refuse, std::nullopt}, 77));
    EXPECT_FALSE(SignalAction::sendsAfterConfirmation(Plan{}, 77));
}

TEST(SignalActionTest, OnlyTheKillSignalTakesTheForceTexts) {
    // On POSIX systems 9 is SIGKILL, which a process cannot catch; 15 (SIGTERM) and 2 (SIGINT) can
    // be handled, so they are not force.
    EXPECT_TRUE(SignalAction::isForce(9));
    EXPECT_FALSE(SignalAction::isForce(15));
    EXPECT_FALSE(SignalAction::isForce(2));
}

} // namespace
} // namespace corvella
