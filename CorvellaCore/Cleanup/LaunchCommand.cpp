/*
 * Splits command lines into arguments one character at a time, with one reader for the Exec value
 * of desktop entries and another for the ExecStart value of units, since the two quote and escape
 * differently. Both build the argument in `current` and track separately whether one has begun,
 * and both give none for an open quote rather than a guess. The resulting list is what
 * `flatpakApplication` takes to find the application behind a `flatpak run` command.
 */
#include "CorvellaCore/Cleanup/LaunchCommand.h"

#include "CorvellaCore/Cleanup/PackagedApps.h"

namespace corvella::LaunchCommand {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::optional<std::vector<std::string>> desktopExecArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    // Whether the argument holds anything but field codes: one made of field codes alone goes.
    bool hasText = false;
    // Ends the current argument. Quotes set `hasText`, so an explicit "" stays as an empty
    // argument, while a lone %U leaves nothing behind: `viewer %U` gives just "viewer".
    const auto finish = [&] {
        if (inArgument && (hasText || !current.empty()))
            arguments.push_back(current);
        current.clear();
        inArgument = false;
        hasText = false;
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Inside quotes blanks belong to the argument, and a backslash is dropped only before the
        // four characters listed; before another character it stays as text.
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
                current += exec[++i];
            } else if (c == '%' && i + 1 < exec.size()) {
                if (exec[++i] == '%')
                    current += '%';
            } else {
                current += c;
            }
            continue;
        }
        if (isBlank(c)) {
            finish();
            continue;
        }
        inArgument = true;
        if (c == '"') {
            quoted = true;
            hasText = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            // Steps over the character after "%" in either case, so a field code vanishes and "%%"
            // leaves one "%".
            if (exec[++i] == '%') {
                current += '%';
                hasText = true;
            }
        } else if (c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
            hasText = true;
        } else {
            current += c;
            hasText = true;
        }
    }
    if (quoted)
        return std::nullopt;
    // The last argument has no blank after it to end it.
    finish();
    return arguments;
}

std::optional<std::vector<std::string>> unitExecArguments(std::string_view execStart) {
    std::size_t i = 0;
    while (i < execStart.size() && isBlank(execStart[i]))
        ++i;
    // Prefixes are skipped in whatever number and order they come: "-+/usr/bin/tool" starts being
    // read at "/usr/bin/tool".
    while (i < execStart.size() && std::string_view("-@+!:|").find(execStart[i]) != std::string_view::npos)
        ++i;
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    char quote = 0;
    for (; i < execStart.size(); ++i) {
        const char c = execStart[i];
        // Tested before the quotes, so an escaped quote neither opens nor closes a quoted part,
        // and an escaped blank does not split the argument.
        if (c == '\\' && i + 1 < execStart.size()) {
            const char next = execStart[++i];
            current += next == 'n' ? '\n' : next == 't' ? '\t' : next;
            inArgument = true;
            continue;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                current += c;
            continue;
        }
        if (isBlank(c)) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // `current` may just have been moved from; clearing it gives it a known state for the
            // next argument.
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == ';' && current.empty() && (i + 1 == execStart.size() || isBlank(execStart[i + 1])))
            break; // a lone ";" ends the command (old units listed several on one line)
        else
            current += c;
    }
    if (quote)
        return std::nullopt;
    // A lone ";" leaves the loop with `inArgument` set and `current` empty; the second test keeps
    // that from adding an empty argument.
    if (inArgument && !current.empty())
        arguments.push_back(std::move(current));
    if (arguments.empty())
        return std::nullopt;
    return arguments;
}

std::optional<std::string> flatpakApplication(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return std::nullopt;
    const auto& program = arguments.front();
    const auto slash = program.rfind('/');
    // Compares the last path component, so "/usr/bin/flatpak" and "flatpak" are both accepted.
    if ((slash == std::string::npos ? program : program.substr(slash + 1)) != "flatpak")
        return std::nullopt;
    std::size_t i = 1;
    // Options before the command ("--user", "--verbose") take no separate value.
    while (i < arguments.size() && arguments[i].starts_with('-'))
        ++i;
    if (i == arguments.size() || arguments[i] != "run")
        return std::nullopt;
    // The first word after "run" that is not an option decides: it is either a Flatpak id or the
    // answer is none. What follows it belongs to the started application and is not looked at.
    for (++i; i < arguments.size(); ++i) {
        if (arguments[i].starts_with('-'))
            continue; // run's options are written "--name=value"
        if (PackagedApps::isFlatpakID(arguments[i]))
            return arguments[i];
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvella::LaunchCommand
