#include "Host/Linux/Files/LinuxLoginItems.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utmpx.h>

namespace corvella::host {

namespace {

std::filesystem::path configDirectory() {
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && *value) {
        std::filesystem::path path(value);
        if (path.is_absolute())
            return path;
    }
    const char* home = std::getenv("HOME");
    if ((!home || !*home))
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    return std::filesystem::path(home && *home ? home : "/") / ".config";
}

std::filesystem::path ownExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::vector<std::string> ownArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < raw.size()) {
        const auto end = raw.find('\0', start);
        arguments.push_back(raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return arguments;
}

// One argument of a desktop entry's Exec key: quoted, with the characters that quoting reserves
// escaped, then escaped again as a string value, and with field codes kept literal.
std::string quoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        if (c == '\\') {
            quoted += "\\\\";
            continue;
        }
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\t') {
            quoted += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

LinuxLoginItems::LinuxLoginItems(OpenFolder openFolder)
    : LinuxLoginItems(configDirectory() / "autostart", ownExecutable(), ownArguments(),
                      std::move(openFolder)) {}

LinuxLoginItems::LinuxLoginItems(std::filesystem::path autostartDirectory, std::filesystem::path executable,
                                 std::vector<std::string> arguments, OpenFolder openFolder)
    : autostartDirectory_(std::move(autostartDirectory)), executable_(std::move(executable)),
      arguments_(std::move(arguments)), openFolder_(std::move(openFolder)) {}

void LinuxLoginItems::openLoginItemsSettings() {
    if (!openFolder_)
        return;
    std::error_code error;
    std::filesystem::create_directories(autostartDirectory_, error);
    // A folder that could not be made is still asked for: the file manager then says what is wrong.
    openFolder_(autostartDirectory_.string());
}

std::string LinuxLoginItems::entryText(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvella\n"
           "Icon=corvella\n"
           "Exec=" +
           quoteExecArgument(executable.string()) + " " + loginArgument +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItems::Status LinuxLoginItems::status() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(entryPath(), error))
        return Status::notRegistered;
    std::ifstream file(entryPath());
    std::string line;
    while (std::getline(file, line))
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return Status::notRegistered;
    return Status::enabled;
}

Done<LoginItems::Failure> LinuxLoginItems::registerMainApp() {
    if (executable_.empty())
        return Failed<Failure>{Failure::programUnknown,
                               "The program's own executable could not be found, so it cannot open at login."};
    std::error_code error;
    std::filesystem::create_directories(autostartDirectory_, error);
    if (error)
        return Failed<Failure>{Failure::notChanged, "Could not create the autostart folder " +
                                                        autostartDirectory_.string() + ": " + error.message()};
    return writeEntry(entryText(executable_));
}

// Writes beside the entry and moves it into place, so a failed write never leaves half an entry.
Done<LoginItems::Failure> LinuxLoginItems::writeEntry(const std::string& text) {
    std::error_code error;
    const auto temporary = autostartDirectory_ / (std::string(".") + entryName + ".new");
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << text;
        file.flush();
        if (!file) {
            std::filesystem::remove(temporary, error);
            return Failed<Failure>{Failure::notChanged,
                                   "Could not write the autostart entry " + entryPath().string() + "."};
        }
    }
    std::filesystem::rename(temporary, entryPath(), error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Failed<Failure>{Failure::notChanged, "Could not write the autostart entry " +
                                                        entryPath().string() + ": " + error.message()};
    }
    return done;
}

Done<LoginItems::Failure> LinuxLoginItems::keepCurrent() {
    if (executable_.empty() || status() != Status::enabled)
        return done;
    std::ifstream file(entryPath());
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string entry = entryText(executable_);
    const std::size_t ours = entry.find("Exec=");
    const std::string command = entry.substr(ours, entry.find('\n', ours) - ours);
    // The first "Exec=" line, which is the entry's own command: ours write it in the one group.
    std::size_t line = text.starts_with("Exec=") ? 0 : text.find("\nExec=");
    if (line == std::string::npos)
        return writeEntry(entry);
    if (line != 0)
        ++line;
    const std::size_t end = std::min(text.find('\n', line), text.size());
    if (text.compare(line, end - line, command) == 0)
        return done;
    text.replace(line, end - line, command);
    return writeEntry(text);
}

Done<LoginItems::Failure> LinuxLoginItems::unregisterMainApp() {
    std::error_code error;
    std::filesystem::remove(entryPath(), error);
    if (error)
        return Failed<Failure>{Failure::notChanged, "Could not remove the autostart entry " +
                                                        entryPath().string() + ": " + error.message()};
    return done;
}

std::optional<LaunchEvent> LinuxLoginItems::currentLaunchEvent() {
    LaunchEvent event{"oapp", std::nullopt};
    for (std::size_t index = 1; index < arguments_.size(); ++index)
        if (arguments_[index] == loginArgument)
            event.launchReason = "lgit";
    return event;
}

std::vector<LoginRecord> LinuxLoginItems::loginRecords() {
    std::vector<LoginRecord> records;
    setutxent();
    while (const utmpx* entry = getutxent()) {
        LoginRecord record;
        record.type = entry->ut_type;
        record.line.assign(entry->ut_line, sizeof(entry->ut_line));
        record.user.assign(entry->ut_user, sizeof(entry->ut_user));
        record.seconds = entry->ut_tv.tv_sec;
        record.microseconds = entry->ut_tv.tv_usec;
        records.push_back(std::move(record));
    }
    endutxent();
    return records;
}

std::string LinuxLoginItems::userName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

} // namespace corvella::host
