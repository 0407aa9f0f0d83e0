#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::LaunchCommand {

// The arguments of a desktop entry's Exec value (already unescaped as a value): split at blanks
// outside double quotes, the quoting's escapes (\" \` \$ \\) undone, field codes (%f, %U, %i, ...)
// left out and "%%" read as "%". None when a quote is left open.
std::optional<std::vector<std::string>> desktopExecArguments(std::string_view exec);

// The arguments of a unit's ExecStart value: the prefixes that change how it runs ("-", "@", "+",
// "!", "!!", ":", "|") left out, split at blanks outside single or double quotes, backslash escapes
// undone. None when a quote is left open or nothing is left.
std::optional<std::vector<std::string>> unitExecArguments(std::string_view execStart);

// The application id that `flatpak run <id>` starts, when the arguments are such a command.
std::optional<std::string> flatpakApplication(const std::vector<std::string>& arguments);

} // namespace corvella::LaunchCommand
