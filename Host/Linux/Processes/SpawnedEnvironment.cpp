/*
 * Merges an inherited environment with a program's own variables into strings the caller owns, and
 * lends those strings out as a pointer list for exec-style calls.
 */
#include "Host/Linux/Processes/SpawnedEnvironment.h"

#include <algorithm>
#include <string_view>

namespace corvella::host {

namespace {

// A text without '=' counts as a name in full, since substr then takes everything.
std::string_view nameOf(std::string_view variable) {
    return variable.substr(0, variable.find('='));
}

} // namespace

std::vector<std::string> spawnedEnvironment(char* const* inherited, const std::vector<std::string>& own) {
    std::vector<std::string> ownOnce;
    // Going backwards keeps the last value of a repeated name: A=1, B=2, A=3 collects A=3, B=2,
    // and the reversal below makes that B=2, A=3.
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        const bool later = std::any_of(ownOnce.begin(), ownOnce.end(),
                                       [&](const std::string& kept) { return nameOf(kept) == nameOf(*it); });
        if (!later)
            ownOnce.push_back(*it);
    }
    std::reverse(ownOnce.begin(), ownOnce.end());

    std::vector<std::string> variables;
    // A null `inherited` counts as an empty environment.
    for (char* const* variable = inherited; variable && *variable; ++variable) {
        const std::string_view text(*variable);
        const bool replaced = std::any_of(ownOnce.begin(), ownOnce.end(),
                                          [&](const std::string& kept) { return nameOf(kept) == nameOf(text); });
        if (!replaced)
            variables.emplace_back(text);
    }
    variables.insert(variables.end(), ownOnce.begin(), ownOnce.end());
    return variables;
}

std::vector<std::string> spawnedEnvironment(char* const* inherited,
                                            const std::vector<std::pair<std::string, std::string>>& own) {
    std::vector<std::string> texts;
    for (const auto& [name, value] : own)
        texts.push_back(name + "=" + value);
    return spawnedEnvironment(inherited, texts);
}

std::vector<char*> nullEnded(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    // By reference, as the pointers must point into the caller's strings and not into copies.
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace corvella::host
