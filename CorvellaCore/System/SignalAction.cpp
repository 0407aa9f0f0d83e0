/*
 * Settles in two stages whether a signal goes out: plan() records the process's start time before
 * the user is asked, and sendsAfterConfirmation() compares it with a later reading, so an id
 * reused meanwhile does not match.
 */
#include "CorvellaCore/System/SignalAction.h"

#include "CorvellaCore/System/ProcessTable.h"

namespace corvella::SignalAction {

Plan plan(std::int32_t pid, std::string_view name, std::int32_t ownPid, const ProcessProbe& probe) {
    if (!ProcessTable::canSignal(pid, name, ownPid))
        return {};
    std::optional<std::uint64_t> verifiedStart;
    const std::optional<std::string> current = probe.name(pid);
    // A differing name still leads to confirm, but without a start time.
    if (current && *current == name)
        verifiedStart = probe.startTime(pid);
    if (!probe.maySignal(pid))
        return {Step::refuse, std::nullopt};
    return {Step::confirm, verifiedStart};
}

bool sendsAfterConfirmation(const Plan& plan, const std::optional<std::uint64_t>& startTimeNow) {
    return plan.step == Step::confirm && plan.verifiedStart && startTimeNow && *startTimeNow == *plan.verifiedStart;
}

} // namespace corvella::SignalAction
