#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

// The environment of a program this process starts: `inherited` ("NAME=value" texts, as `environ`
// holds them, up to a null) in their order, less those whose name `own` gives again, then `own` in
// its order; of a name `own` gives twice, the last value.
std::vector<std::string> spawnedEnvironment(char* const* inherited, const std::vector<std::string>& own);
std::vector<std::string> spawnedEnvironment(char* const* inherited,
                                            const std::vector<std::pair<std::string, std::string>>& own);

// The texts as the null-ended list of pointers the exec and spawn calls take; valid while `texts`
// is left unchanged.
std::vector<char*> nullEnded(std::vector<std::string>& texts);

} // namespace corvella::host
