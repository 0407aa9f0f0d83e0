#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvella::test {

// Writes the RAR archives of tests/support/rar_fixtures.py (stored entries, RAR 4.x and 5.0, sound
// and faulty ones; see the script) into `folder`. False when Python could not run the script.
inline bool writeRarFixtures(const std::filesystem::path& folder) {
    const std::string command =
        std::string("python3 '") + CORVELLA_RAR_FIXTURE_WRITER + "' '" + folder.native() + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace corvella::test
