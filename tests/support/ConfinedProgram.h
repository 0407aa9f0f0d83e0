#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvella::test {

// Where the program a bubblewrap command line runs stands in it: the first word after bubblewrap's
// options, or, for a program let go through its start gate, the program that follows the gate's
// shell ("/bin/sh -c SCRIPT sh PROGRAM ..."). Nothing when the line names none.
inline std::optional<std::size_t> confinedProgramAt(const std::vector<std::string>& arguments) {
    std::size_t at = 0;
    while (at < arguments.size() && arguments[at].starts_with("--")) {
        const std::string& option = arguments[at];
        const bool two = option == "--ro-bind" || option == "--bind" || option == "--symlink" ||
                         option == "--ro-bind-fd";
        const bool one = option == "--dev" || option == "--proc" || option == "--tmpfs" || option == "--remount-ro";
        at += 1 + (two ? 2 : one ? 1 : 0);
    }
    if (at < arguments.size() && arguments[at] == "/bin/sh" && at + 4 < arguments.size() &&
        arguments[at + 1] == "-c")
        at += 4;
    if (at >= arguments.size())
        return std::nullopt;
    return at;
}

// The file name of that program, or empty.
inline std::string confinedProgram(const std::vector<std::string>& arguments) {
    const auto at = confinedProgramAt(arguments);
    return at ? std::filesystem::path(arguments[*at]).filename().native() : std::string();
}

} // namespace corvella::test
