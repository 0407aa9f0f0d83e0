/*
 * Keeps shortcut states, scripted refusals and a log of calls, either in memory or in a text file.
 * Every operation loads the whole state, and those that change it save the whole of it back, so
 * with a file each one starts from what another process last wrote. Observers belong to this
 * object alone: a change written by another process does not notify them.
 */
#include "Host/Simulated/SimulatedSymbolicHotKeys.h"

#include <fstream>
#include <sstream>

namespace corvella::host {

SimulatedSymbolicHotKeys::State SimulatedSymbolicHotKeys::load() {
    if (!stateFile_)
        return memory_;
    State state;
    std::ifstream file(*stateFile_);
    std::string line;
    // A file that cannot be opened yields no lines, and so the default state with every shortcut
    // enabled.
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        std::int32_t key = 0;
        std::int32_t value = 0;
        // "fail 64 5" scripts status 5 for shortcut 64, "call 64 0" logs a request to turn it off,
        // and "64 0" marks it off. A line that fits none of these is skipped, and a later line for
        // the same shortcut replaces an earlier one, except that calls add up.
        if (first == "fail" && words >> key >> value)
            state.failures[key] = value;
        else if (first == "call" && words >> key >> value)
            state.calls.emplace_back(key, value != 0);
        else if (std::istringstream(first) >> key && words >> value)
            state.enabled[key] = value != 0;
    }
    return state;
}

void SimulatedSymbolicHotKeys::save(const State& state) {
    if (!stateFile_) {
        memory_ = state;
        return;
    }
    // The file is emptied first, so `state` must be complete: whatever it lacks is lost.
    std::ofstream file(*stateFile_, std::ios::trunc);
    for (const auto& [key, enabled] : state.enabled)
        file << key << ' ' << (enabled ? 1 : 0) << '\n';
    for (const auto& [key, status] : state.failures)
        file << "fail " << key << ' ' << status << '\n';
    for (const auto& [key, enabled] : state.calls)
        file << "call " << key << ' ' << (enabled ? 1 : 0) << '\n';
}

std::int32_t SimulatedSymbolicHotKeys::setEnabled(std::int32_t hotKey, bool enabled) {
    State state = load();
    // Logged before the refusal is looked up, so calls() shows refused requests too.
    state.calls.emplace_back(hotKey, enabled);
    std::int32_t status = 0;
    if (const auto failure = state.failures.find(hotKey); failure != state.failures.end())
        status = failure->second;
    else
        state.enabled[hotKey] = enabled;
    // Saved even after a refusal, to keep the log entry, and before the notification, so that an
    // observer calling isEnabled() reads the new value.
    save(state);
    if (status == 0)
        changes_.notify();
    return status;
}

void SimulatedSymbolicHotKeys::changeElsewhere(std::int32_t hotKey, bool enabled) {
    State state = load();
    // Scripted refusals do not apply here, and the call log is left alone.
    state.enabled[hotKey] = enabled;
    save(state);
    changes_.notify();
}

bool SimulatedSymbolicHotKeys::isEnabled(std::int32_t hotKey) {
    const State state = load();
    const auto found = state.enabled.find(hotKey);
    // A shortcut without an entry counts as enabled.
    return found == state.enabled.end() || found->second;
}

void SimulatedSymbolicHotKeys::failSetting(std::int32_t hotKey, std::int32_t status) {
    State state = load();
    state.failures[hotKey] = status;
    save(state);
}

std::vector<std::pair<std::int32_t, bool>> SimulatedSymbolicHotKeys::calls() {
    return load().calls;
}

} // namespace corvella::host
