#pragma once

#include "Host/Lifetime.h"
#include "Host/Linux/LinuxMainQueue.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/ObserverList.h"
#include "Host/Workspace.h"

#include <QDBusConnection>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace corvella::host {

class LinuxActiveWindow;
class LinuxEwmhWindows;
class LinuxFolderChanges;
class LinuxProcessExits;

// Where the Linux workspace looks; tests point it at folders of their own.
struct LinuxWorkspaceFiles {
    // The WM_CLASS names of one window: its instance and its class (under Wayland, its app id for
    // both), and the desktop entry the desktop itself matched it to, where it tells (GNOME Shell's
    // window tracker, through Corvella's extension: "org.gnome.Terminal.desktop"); empty elsewhere.
    struct WindowClass {
        std::string instanceName;
        std::string className;
        std::string desktopId = {};
    };
    // The processes that own a window on this display, each with the classes of its windows.
    using WindowOwners = std::function<std::map<std::int64_t, std::vector<WindowClass>>()>;

    std::filesystem::path procDirectory = "/proc";
    // The "applications" folders in order of precedence; the XDG data folders when empty.
    std::vector<std::filesystem::path> applicationDirectories;
    // The search path for commands in Exec lines; $PATH when empty.
    std::string searchPath;
    // How often the running applications are looked at again while launches or terminations are
    // observed and the desktop cannot tell when they change (no X11 display, or no pidfd).
    double pollIntervalSeconds = 2.0;
    // The owners of the window manager's client windows (LinuxEwmhWindows) when not given; none
    // when `procDirectory` is not this machine's /proc.
    WindowOwners windowOwners;
    // This session's X display and Wayland display, and the desktops its launchers show entries
    // for (";"- or ":"-separated); from DISPLAY, WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP when absent.
    std::optional<std::string> display;
    std::optional<std::string> waylandDisplay;
    std::optional<std::string> currentDesktop;
};

// The installed applications and the user's running applications on Linux. The installed
// applications are the desktop files of type Application in the XDG application folders
// ($XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS): the first file of an id wins, and one
// marked Hidden hides that id further down; one marked NoDisplay is installed but not offered.
// A process of this user is a running application of this session when
// - the user started it from a launcher of this session: its control group is the unit
//   `app-[<launcher>-]<id>-<random>.scope` (or `app-[<launcher>-]<id>[@<random>].service`) of an
//   entry, as desktops launch applications under systemd, or GIO_LAUNCHED_DESKTOP_FILE in its
//   environment names the entry's file in the application folders and GIO_LAUNCHED_DESKTOP_FILE_PID
//   the process itself (so children of a launched application do not count). Only an entry the
//   launchers of this desktop offer counts (not NoDisplay, allowed by OnlyShowIn and NotShowIn),
//   and not a file elsewhere: the session's autostart daemons carry their autostart entry the same
//   way, and systemd's `app-<id>@autostart.service` units are theirs. A process whose DISPLAY or
//   WAYLAND_DISPLAY names another display than this session's was launched by another session; or
// - it owns the well-known name of a D-Bus-activatable entry (DBusActivatable=true) the
//   launchers of this desktop offer on the session bus: the name is the desktop id, owned while the
//   application runs (GNOME's launchers start such applications over the bus, with no launch
//   variable and no unit of their own); or
// - it owns a window on this display that is not a desktop background or a panel (those are the
//   desktop's own shell's) (the window manager's client list; the window's
//   _NET_WM_PID, else its X client's process), and it can be tied to a desktop entry: FLATPAK_ID in
//   its environment; its executable, when one desktop file's Exec command resolves to that same
//   file (of several, the one whose fixed arguments the process was given, the most of them
//   first, then the one the launchers offer); a window's WM_CLASS class equal to an entry's
//   StartupWMClass, else its class or instance equal to a desktop id, else to the last part of
//   exactly one reverse-DNS desktop id (`org.example.Editor` for a class "editor"), without
//   regard to case, as desktops match windows.
// A process whose program merely has a desktop file, without a window here and not started by the
// session (another display's programs, daemons), is not one. Its identifier is the desktop id
// without ".desktop" (a file in a subfolder gets the subfolder and "-" in front, as desktop ids do).
// A process whose parent has the same identifier is part of that application and not listed on
// its own. While launches or terminations are observed, the processes are looked at again when
// the X11 window manager's list of windows changes (an application that opens or closes a window)
// and a listed application's end is told by its process's pidfd; where the desktop tells neither
// (no X11 window manager, or no pidfd), they are looked at every 2 seconds. An application that
// opens no window, or a helper process that outlives its application, is thus found at the next
// change of windows.
// The installed applications are read again only after inotify told of a change in the
// application folders (where inotify cannot be used, when a folder's time changed).
// The front application is the application of the process behind the focused window, where the
// desktop can tell which that is (on X11; never on Wayland); asking for it, or for the application
// of one process, looks only at that process and its parents, not at every process. On X11 the
// focused window is followed through the root window's notifications and the answer is kept
// until the focus, the installed applications or the front process change, so asking often costs
// nothing. Activations are reported as the focused window changes to one of another application,
// on X11 only.
// A file is revealed through the file manager's org.freedesktop.FileManager1.ShowItems on the
// session bus, which selects it, and a folder opened through its ShowFolders; when no file manager
// answers there, the folder is opened with the desktop's default handler for folders. Paths are
// bytes: a name that is not valid UTF-8 reaches the file manager unchanged, percent-encoded.
class LinuxWorkspace final : public Workspace {
public:
    // The process of the focused window, when the desktop can tell.
    using FrontProcess = std::function<std::optional<std::int64_t>()>;
    // Opens a folder given as a file URL; true when the desktop took the request.
    using OpenFolder = std::function<bool(const std::string& folderUrl)>;

    // With no `frontProcess`, the focused X11 window's process is asked for; with no
    // `openFolder`, the desktop's handler for the URL is started.
    explicit LinuxWorkspace(LinuxWorkspaceFiles files = {}, FrontProcess frontProcess = {},
                            std::optional<QDBusConnection> sessionBus = std::nullopt,
                            OpenFolder openFolder = {}, GnomeShellWindows shell = {});
    ~LinuxWorkspace() override;

    std::vector<InstalledApplication> installedApplications() const override;
    std::optional<InstalledApplication> installedApplication(const std::string& identifier) const override;
    std::vector<RunningApplication> runningApplications() const override;
    // All where the window manager's list of windows can be read (or window owners are given);
    // launchers only where it cannot (a Wayland session); none where the processes cannot be read.
    RunningApplicationsReach runningApplicationsReach() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> application(std::int64_t processIdentifier) const override;
    Subscription observeLaunches(ApplicationObserver launched) override;
    Subscription observeTerminations(ApplicationObserver terminated) override;
    Done<std::error_code> revealInFileManager(const std::string& path) override;
    Done<std::error_code> openFolder(const std::string& path) override;
    void deferFirstLook(Deferral defer) override;
    Subscription observeActivations(ApplicationObserver activated) override;
    bool tellsActivations() const override;
    bool tellsEveryFrontChange() const override;
    Subscription observeTellsActivations(std::function<void()> changed) override;

private:
    // Asks the file manager on the session bus; true when it answered.
    bool askFileManager(const char* method, const std::string& url) const;
    struct DesktopEntry {
        std::string id;
        std::string name;
        std::string icon;
        bool noDisplay = false;
        std::string startupWMClass;
        // Offered by the launchers of this desktop.
        bool shown = false;
        // The fixed arguments of its Exec line.
        std::vector<std::string> arguments;
        // Started over the session bus, where it owns its desktop id as its name while it runs.
        bool dbusActivatable = false;
    };
    using WindowOwnersNow = std::map<std::int64_t, std::vector<LinuxWorkspaceFiles::WindowClass>>;
    struct Identified {
        // Started by the session from this entry: counts on its own.
        std::optional<DesktopEntry> launched;
        // Runs this entry's program: counts while it owns a window here.
        std::optional<DesktopEntry> program;
        // The start time and executable: a reused process identifier, or a process that replaced
        // its program, is identified afresh.
        std::string key;
        // Identified while its environment could not be read (as in the middle of replacing its
        // program): looked at again next time.
        bool unsure = false;
    };

    std::vector<std::filesystem::path> applicationDirectories() const;
    void refreshDesktopIndex() const;
    // The entry a launcher of this session started from `desktopFile`; absent for a file outside
    // the application folders or an entry the launchers do not offer.
    std::optional<DesktopEntry> launcherEntry(const std::filesystem::path& desktopFile) const;
    // Whether a process with this environment belongs to another display than this session's.
    bool ofAnotherDisplay(const std::string& environ) const;
    Identified identify(std::int64_t pid, std::string key) const;
    std::optional<DesktopEntry> programEntry(const std::filesystem::path& processFolder,
                                             const std::string& environ) const;
    // Of several entries that run the same program, the one this process runs.
    std::optional<DesktopEntry> entryByArguments(const std::vector<std::string>& ids,
                                                 const std::filesystem::path& processFolder) const;
    // The entry of the session's unit in a /proc/<pid>/cgroup text.
    std::optional<DesktopEntry> unitEntry(const std::string& cgroup) const;
    std::optional<DesktopEntry>
    windowClassEntry(const std::vector<LinuxWorkspaceFiles::WindowClass>& classes) const;
    // The application a process counts as, by the rules above, given the window owners now.
    std::optional<DesktopEntry> entryOf(std::int64_t pid, const Identified& identified,
                                        const WindowOwnersNow& owners) const;
    WindowOwnersNow windowOwnersNow() const;
    // The processes that own the session bus name of a D-Bus-activatable entry the launchers offer,
    // with that entry.
    std::map<std::int64_t, DesktopEntry> busActivatedNow() const;
    struct Looked {
        std::optional<DesktopEntry> entry;
        std::int64_t parent = 0;
    };
    // One process of this user: its entry (identified once per process, kept while it runs) and
    // its parent. Absent when it is gone or another user's.
    std::optional<Looked> lookAt(std::int64_t pid, const WindowOwnersNow& owners) const;
    void forgetEndedProcesses() const;
    static constexpr std::size_t maximumLookedAt = 1024;
    std::map<std::int64_t, RunningApplication> scan() const;
    Subscription observe(ObserverList<RunningApplication>& list, ApplicationObserver observer);
    void poll();
    // Starts following the running applications, after the first look at them (which may be
    // deferred).
    void startTracking();
    // Takes the first look and follows the running applications through the desktop's events,
    // else by polling.
    void beginTracking();
    void stopTracking();
    bool canFollowEvents() const;
    void followExits();
    // Watches the focused window on X11, once; false when it cannot be watched.
    bool watchActiveWindow() const;
    void activeWindowChanged(std::optional<std::int64_t> pid);
    void clientListChanged();
    void applicationEnded(std::int64_t pid);
    void applicationFoldersChanged();
    void forgetFront() const;

    LinuxWorkspaceFiles files_;
    FrontProcess frontProcess_;
    // The bus a file is revealed over; the session bus, connected when first needed, when absent.
    std::optional<QDBusConnection> sessionBus_;
    OpenFolder openFolder_;
    // Desktop id -> entry, and resolved executable -> desktop ids that run it.
    mutable std::map<std::string, DesktopEntry> entries_;
    mutable std::map<std::filesystem::path, std::vector<std::string>> byExecutable_;
    mutable std::map<std::filesystem::path, std::filesystem::file_time_type> indexedFolders_;
    mutable bool indexed_ = false;
    std::vector<std::string> currentDesktops_;
    mutable std::map<std::int64_t, Identified> processCache_;
    // Where the extension runs, the windows, their owners and the focus are the shell's.
    GnomeShellWindows shell_;
    // Reads the window owners when they are not given.
    mutable std::unique_ptr<LinuxEwmhWindows> windows_;
    // Tells when the application folders change; without inotify, their times are compared.
    std::unique_ptr<LinuxFolderChanges> folderChanges_;

    ObserverList<RunningApplication> launches_;
    ObserverList<RunningApplication> terminations_;
    int observerCount_ = 0;
    QTimer* poll_ = nullptr;
    std::map<std::int64_t, RunningApplication> lastRunning_;
    bool tracking_ = false;
    bool followsEvents_ = false;
    // Where the first look is handed, and whether it was handed and has not run yet.
    Deferral deferFirstLook_;
    bool firstLookPending_ = false;
    // The listed applications' processes, whose ends are told (while following events).
    std::unique_ptr<LinuxProcessExits> exits_;

    ObserverList<RunningApplication> activations_;
    ObserverList<> tellsActivationsChanged_;
    // Watches the focused window once the front application or activations are first asked
    // for, for as long as this lives.
    mutable std::unique_ptr<LinuxActiveWindow> activeWindowWatch_;
    mutable bool triedToWatch_ = false;
    // Whether the front process comes from a function given at construction.
    bool givenFrontProcess_ = false;
    // The front application as last worked out, kept until the focus, the installed applications
    // or its process change.
    mutable std::optional<std::optional<RunningApplication>> front_;
    // Tells when the front application's process ends.
    mutable std::unique_ptr<LinuxProcessExits> frontExit_;
    std::optional<RunningApplication> lastActivated_;
    // The main thread's queue (the toolkit's loop, as the host's own is), where the processes are
    // looked at again and their ends told.
    mutable LinuxMainQueue mainQueue_;
    Lifetime lifetime_;
};

} // namespace corvella::host
