/*
 * Keeps the program's login item as a desktop entry in the autostart folder and reports on logins.
 * Registering writes a whole new entry, unregistering deletes it, and keepCurrent repairs only the
 * command of an entry that status calls enabled; both writers go through writeEntry. No state is
 * cached about the entry, so each call looks at the file as it is now. The argument put into the
 * entry's command is the same one currentLaunchEvent looks for, which links the written entry to
 * the launch it causes.
 */
#include "Host/Linux/Files/LinuxLoginItems.h"

#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"
#include "Host/Linux/Files/HomeFiles.h"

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

// Tries $XDG_CONFIG_HOME, skipping a relative path, then $HOME, then the home folder in the
// password database, and at last "/", so the result is never empty. With only HOME=/home/u set, it
// gives /home/u/.config.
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

// Asks the kernel through /proc for the running program's path. An empty path means it could not
// be read: registerMainApp then fails with programUnknown and keepCurrent does nothing.
std::filesystem::path ownExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

// Splits the kernel's copy of the command line, where a NUL byte ends each argument.
// "corvella\0--launched-at-login\0" gives two strings; an empty argument keeps its place as an
// empty string, and an unreadable file gives an empty list.
std::vector<std::string> ownArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < raw.size()) {
        const auto end = raw.find('\0', start);
        // Text without a closing NUL is taken to the end of the data as the last argument.
        arguments.push_back(raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return arguments;
}

} // namespace

LinuxLoginItems::LinuxLoginItems(OpenFolder openFolder)
    : LinuxLoginItems(configDirectory() / "autostart", ownExecutable(), ownArguments(),
                      std::move(openFolder)) {}

// Takes the folder, program path and arguments as given, so nothing is read from the environment
// or /proc here; the other constructor looks them up and passes them on.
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

// The text must keep one line that starts with "Exec=", since keepCurrent cuts the command out of
// it by that prefix.
std::string LinuxLoginItems::entryText(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvella\n"
           "Icon=corvella\n"
           "Exec=" +
           ArchiveDesktopEntry::execProgram(executable.string()) + " " + loginArgument +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n" +
           std::string(ArchiveDesktopEntry::writtenKey) + "=true\n";
}

LoginItems::Status LinuxLoginItems::status() {
    // The entry is read as the program's own files are: a link, a FIFO or a device in its place is
    // no entry of the program's, and never holds the reading up.
    const HomeFiles::Reading reading = HomeFiles::read(entryPath());
    // A missing entry ends up here too, as does one that cannot be read as text.
    if (!reading.isText())
        return Status::notRegistered;
    for (std::size_t at = 0; at < reading.text.size();) {
        // With no newline left, find gives npos and min turns it into the text's size, so a last
        // line without a newline is still checked.
        const std::size_t end = std::min(reading.text.find('\n', at), reading.text.size());
        const std::string_view line(reading.text.data() + at, end - at);
        // Either line switches the entry off while the file stays. The whole line must match
        // exactly, so "Hidden=true" followed by a space does not count.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return Status::notRegistered;
        at = end + 1;
    }
    return Status::enabled;
}

// Replaces the entry as a whole, so registering also turns on an entry that was switched off, and
// lines the user added to it are lost; keepCurrent is the one that preserves them.
Done<LoginItems::Failure> LinuxLoginItems::registerMainApp() {
    if (executable_.empty())
        return Failed<Failure>{
            Failure::programUnknown,
            "The program's own executable could not be found, so it cannot open at login."};
    std::error_code error;
    std::filesystem::create_directories(autostartDirectory_, error);
    // A folder that already exists is no error here.
    if (error)
        return Failed<Failure>{Failure::notChanged, "Could not create the autostart folder " +
                                                        autostartDirectory_.string() + ": " +
                                                        error.message()};
    return writeEntry(entryText(executable_));
}

// Writes beside the entry under a name of its own and moves it into place, so a failed write never
// leaves half an entry and a link planted beside it is never written through.
Done<LoginItems::Failure> LinuxLoginItems::writeEntry(const std::string& text) {
    if (!ArchiveDesktopEntry::isUtf8(text))
        return Failed<Failure>{Failure::notChanged,
                               "The autostart entry " + entryPath().string() +
                                   " would name a program path that is not UTF-8 text, which the desktop "
                                   "cannot read: not written."};
    if (auto written = HomeFiles::replace(entryPath(), text); !written)
        return Failed<Failure>{Failure::notChanged, "Could not write the autostart entry " +
                                                        entryPath().string() + ": " + written.text()};
    return done;
}

// Brings the entry's command up to date, for instance after the executable has moved.
Done<LoginItems::Failure> LinuxLoginItems::keepCurrent() {
    // An absent or switched-off entry is left alone, so this call does not undo the user's choice.
    if (executable_.empty() || status() != Status::enabled)
        return done;
    HomeFiles::Reading reading = HomeFiles::read(entryPath());
    // The file is read a second time after status, and it may have gone in between.
    if (!reading.isText())
        return done;
    std::string text = std::move(reading.text);
    const std::string entry = entryText(executable_);
    const std::size_t ours = entry.find("Exec=");
    // Cuts the "Exec=" line out of a fresh entry, without its newline.
    const std::string command = entry.substr(ours, entry.find('\n', ours) - ours);
    // The first "Exec=" line, which is the entry's own command: ours write it in the one group.
    std::size_t line = text.starts_with("Exec=") ? 0 : text.find("\nExec=");
    // An entry without a command has no line to mend, so the full text takes its place.
    if (line == std::string::npos)
        return writeEntry(entry);
    // The search stops on the newline before "Exec="; step onto the E. In "[Desktop
    // Entry]\nExec=x" that moves 15 to 16.
    if (line != 0)
        ++line;
    const std::size_t end = std::min(text.find('\n', line), text.size());
    // An entry that is already right is not written again.
    if (text.compare(line, end - line, command) == 0)
        return done;
    // The old line's newline lies at end, outside the replaced range, so the next line stays
    // separate.
    text.replace(line, end - line, command);
    return writeEntry(text);
}

Done<LoginItems::Failure> LinuxLoginItems::unregisterMainApp() {
    std::error_code error;
    // A missing entry is not an error for remove, so unregistering twice succeeds.
    std::filesystem::remove(entryPath(), error);
    if (error)
        return Failed<Failure>{Failure::notChanged, "Could not remove the autostart entry " +
                                                        entryPath().string() + ": " + error.message()};
    return done;
}

// Gives an event on every call; only its launch reason depends on the arguments, and it stays
// unset for a launch without the login argument.
std::optional<LaunchEvent> LinuxLoginItems::currentLaunchEvent() {
    LaunchEvent event{"oapp", std::nullopt};
    // Starts at 1, as the first argument is the program path.
    for (std::size_t index = 1; index < arguments_.size(); ++index)
        if (arguments_[index] == loginArgument)
            event.launchReason = "lgit";
    return event;
}

std::vector<LoginRecord> LinuxLoginItems::loginRecords() {
    std::vector<LoginRecord> records;
    // Rewinds the database, so each call reads it from the first record.
    setutxent();
    while (const utmpx* entry = getutxent()) {
        LoginRecord record;
        record.type = entry->ut_type;
        // These fields have a fixed width and need not end in NUL, so the full width is copied.
        // Shorter names keep their trailing NUL bytes in the record, which matters when comparing
        // them.
        record.line.assign(entry->ut_line, sizeof(entry->ut_line));
        record.user.assign(entry->ut_user, sizeof(entry->ut_user));
        record.seconds = entry->ut_tv.tv_sec;
        record.microseconds = entry->ut_tv.tv_usec;
        records.push_back(std::move(record));
    }
    endutxent();
    return records;
}

// The password database is asked by user id first; $USER counts only when that gives no name, and
// the result is empty when both fail.
std::string LinuxLoginItems::userName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

} // namespace corvella::host
