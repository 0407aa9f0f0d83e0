#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// The decisions behind sending a quit or kill signal to a process from the processes card: which
// rows are never asked about, when the user is told the process cannot be quit, and whether a
// confirmed signal may still go to the process id, which may have been handed to another program
// while the user was deciding.
namespace SignalAction {

// The terminate and kill signals the card offers.
inline constexpr int quitSignal = 15;
inline constexpr int killSignal = 9;

// What the action may ask of the system about a process.
struct ProcessProbe {
    // The name the system reports now; absent when it reports none.
    std::function<std::optional<std::string>(std::int32_t pid)> name;
    // When the process started; absent when that cannot be read.
    std::function<std::optional<std::uint64_t>(std::int32_t pid)> startTime;
    // Whether a signal may be sent to it at all.
    std::function<bool(std::int32_t pid)> maySignal;
};

enum class Step {
    // Nothing is shown and nothing is sent.
    nothing,
    // The user is told the process can't be quit from here; nothing is sent.
    refuse,
    // The user is asked to confirm.
    confirm,
};

struct Plan {
    Step step = Step::nothing;
    // The process's start time when its identity was confirmed (the name it was listed with is the
    // one the system reports, and its start time could be read); absent otherwise, and then a
    // confirmation sends nothing.
    std::optional<std::uint64_t> verifiedStart;

    bool operator==(const Plan&) const = default;
};

// The plan for a process listed as `pid` with `name`: process ids below 2, this program's own
// process and the login window are passed over silently; a process that may not be signalled (or
// has ended) is refused; every other one is confirmed, with its identity taken first.
Plan plan(std::int32_t pid, std::string_view name, std::int32_t ownPid, const ProcessProbe& probe);

// Whether a confirmed plan sends its signal now: only with a confirmed identity whose start time
// still reads the same.
bool sendsAfterConfirmation(const Plan& plan, const std::optional<std::uint64_t>& startTimeNow);

// Whether the signal takes the force texts.
constexpr bool isForce(int signal) {
    return signal == killSignal;
}

} // namespace SignalAction

} // namespace corvella
