#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvella::host {

class CommandRunner;

// Corvella's GNOME Shell extension as this program sets it up: where GNOME under Wayland lets no
// program reach another's windows, the window tools come from the extension (see
// GnomeShellWindowTools). An install puts it into the system-wide extension folder; a build that was
// never installed, or one whose installed extension is out of date for the running shell (the build
// for GNOME Shell 43-44 under 45 or later), puts the build the running shell takes (both are built
// into the program) into the user's extension folder, which the shell prefers, and adds it to the
// shell's enabled extensions. That copy, as the installed one, names the program it serves, so that
// it answers no other process that owns Corvella's bus name. The shell reads both only when it
// starts: a new or changed extension works from the next login on.
class GnomeShellExtension {
public:
    enum class Build {
        legacy,  // GNOME Shell 43 and 44
        modules, // GNOME Shell 45 and later
    };

    enum class State {
        notNeeded,     // not GNOME under Wayland: the window tools need no extension here
        running,       // the extension answers on the bus
        waitsForLogin, // set up, and loaded by the shell at the next login
        unavailable,   // the shell is too old, says the extension failed, or it could not be set up
    };

    // What the setup needs to know of the running desktop, and how it changes the shell's settings.
    struct Desktop {
        // GNOME under Wayland.
        bool gnomeWayland = false;
        // The running shell's version ("43.9"); empty when it does not answer.
        std::function<std::string()> shellVersion;
        // Whether the extension answers on the bus now.
        std::function<bool()> answers;
        // The shell's state of the extension as its extension list tells it (1 enabled, 2 disabled,
        // 3 error, 4 out of date, ...); absent when the shell does not know it.
        std::function<std::optional<int>()> shellState;
        // The XDG data directories, the user's own first.
        std::vector<std::filesystem::path> dataFolders;
        // The running program as the shell sees a process run it (/proc/<pid>/exe), which the
        // user's copy names; empty when it cannot be read.
        std::filesystem::path program;
        // Reads and writes org.gnome.shell's "enabled-extensions" (absent: cannot be read).
        std::function<std::optional<std::vector<std::string>>()> enabledExtensions;
        std::function<bool(const std::vector<std::string>&)> setEnabledExtensions;
        // The files of a build (file name, content).
        std::function<std::vector<std::pair<std::string, std::string>>(Build)> files;
    };

    // The extension's uuid, the name of its folder.
    static std::string uuid();
    // The build a shell of that version takes; absent before 43.
    static std::optional<Build> buildFor(std::string_view shellVersion);
    // The files of a build as the program carries them.
    static std::vector<std::pair<std::string, std::string>> builtInFiles(Build build);

    // The extension's metadata (JSON) naming `program` as the one program it answers; absent when
    // the metadata is no JSON object.
    static std::optional<std::string> metadataServing(std::string_view metadata,
                                                      const std::filesystem::path& program);
    // Whether a shell of `shellVersion` ("48.7") loads an extension of that metadata, as far as the
    // versions its "shell-version" names go.
    static bool fitsShell(std::string_view metadata, std::string_view shellVersion);

    // The text of a GSettings string list ("['a', 'b']", "@as []"); absent when it is not one.
    static std::optional<std::vector<std::string>> parseStringList(std::string_view text);
    static std::string formatStringList(const std::vector<std::string>& list);

    // Sets the extension up where `desktop` needs it and tells its state: running when it answers;
    // else the user's copy is written (unless a system-wide one the running shell loads is there,
    // or the copy is the same already) and the uuid enabled, and it waits for the login.
    static State prepare(const Desktop& desktop, const std::function<void(const std::string&)>& log);

    // The desktop of this process: the session's environment, the shell on the session bus, the
    // gsettings tool through `runner`.
    static Desktop currentDesktop(CommandRunner& runner);
};

// The state of the extension for this process, prepared once on first use (from any thread).
class GnomeShellExtensionSetup {
public:
    explicit GnomeShellExtensionSetup(CommandRunner& runner, std::function<void(const std::string&)> log)
        : runner_(&runner), log_(std::move(log)) {}
    // A state known already, for a process that set nothing up (the tests).
    explicit GnomeShellExtensionSetup(GnomeShellExtension::State known) : state_(known) {
        std::call_once(prepared_, [] {});
    }
    GnomeShellExtension::State state();
    bool isRunning() { return state() == GnomeShellExtension::State::running; }
    bool waitsForLogin() { return state() == GnomeShellExtension::State::waitsForLogin; }

private:
    CommandRunner* runner_ = nullptr;
    std::function<void(const std::string&)> log_;
    std::once_flag prepared_;
    GnomeShellExtension::State state_ = GnomeShellExtension::State::notNeeded;
};

} // namespace corvella::host
