/*
 * Brings up a KDE Plasma desktop on X11 or Wayland and lets tests look at its windows and drive
 * it. Start-up prepares the buses, the probe and the settings, starts the desktop, and then waits
 * until the shell has drawn it. Questions about windows are small JavaScript programs run inside
 * KWin; each reports back over the session bus to the probe object, whose map the caller waits on.
 * Input and screenshots go through X on X11, and through a helper program and KWin's D-Bus
 * interface on Wayland.
 */
#include "tests/support/PlasmaSession.h"

#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/EventLoopWait.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QImage>
#include <QVariantMap>

#include <X11/Xlib.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#ifndef CORVELLA_KWIN_INPUT
#error "CORVELLA_KWIN_INPUT must name the fake-input helper (empty when it could not be built)"
#endif

namespace corvella::test {

namespace fs = std::filesystem;
using Environment = DesktopSession::Environment;

namespace {

constexpr const char* kwinName = "org.kde.KWin";
// Each script has this path and the interface below written into it, so they must match what
// `start` registers and what the probe accepts.
constexpr const char* probePath = "/org/corvella/test/KWinProbe";
constexpr const char* probeInterface = "org.corvella.test.KWinProbe";
constexpr const char* debugVariable = "CORVELLA_KDE_DEBUG";

// Run by kwin_wayland once Wayland and Xwayland are up, with DISPLAY and XAUTHORITY set: it tells
// the session's displays and starts what startplasma-wayland would. plasma_session starts
// kwin_wayland_wrapper itself and waits for its bus name; the stand-in below (first in PATH) only
// takes that name, since KWin already runs.
constexpr const char* waylandSessionScript = R"(#!/bin/sh
folder=$(dirname "$0")
printf '%s\n%s\n' "$DISPLAY" "$XAUTHORITY" > "$folder/xwayland.tmp" && mv "$folder/xwayland.tmp" "$folder/xwayland"
# What the bus activates (the shortcuts daemon, kded, the portals) must see this session's displays.
dbus-update-activation-environment DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP \
  XDG_SESSION_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME \
  XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS DBUS_SYSTEM_BUS_ADDRESS
PATH="$folder/kwin-wrapper:$PATH" exec plasma_session
)";

// The main loop keeps the process alive, and with it the bus name: a name is given up when its
// owner disconnects.
constexpr const char* kwinWrapperStandIn = R"(#!/usr/bin/python3
# KWin already runs: this only owns the name plasma_session waits for.
from gi.repository import Gio, GLib
Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.KWinWrapper", Gio.BusNameOwnerFlags.NONE, None, None, None)
GLib.MainLoop().run()
)";

// KWin's script API names its window calls after the version: KWin 5 has
// `workspace.clientList()` and `workspace.activeClient`, KWin 6 `workspace.windowList()` and
// `workspace.activeWindow`. The probes go through these, which take whichever this KWin has.
constexpr const char* kwinWindowCalls = R"(const kwin6 = typeof workspace.windowList === 'function';
function allWindows() { return kwin6 ? workspace.windowList() : workspace.clientList(); }
function activeWindow() { return kwin6 ? workspace.activeWindow : workspace.activeClient; }
function activate(window) { if (kwin6) workspace.activeWindow = window; else workspace.activeClient = window; }
)";

// The major version of the installed Plasma, as the login screen's entries of its sessions tell it
// ("X-KDE-PluginInfo-Version=6.3.6"); plasmashell itself may not answer --version outside a session.
std::optional<int> installedPlasmaMajor() {
    // Either folder may be missing; with the error code its iterator is then simply at the end,
    // and the loop goes on to the next one.
    for (const char* folder : {"/usr/share/wayland-sessions", "/usr/share/xsessions"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (!entry.path().filename().string().starts_with("plasma"))
                continue;
            const std::string text = host::KernelFile::read(entry.path()).value_or("");
            // The leading newline makes the key match at the start of a line only. For "6.3.6"
            // atoi stops at the first dot and gives 6. If the text ends right after the key, the
            // character looked at is the string's terminating null, which is no digit.
            const std::string key = "\nX-KDE-PluginInfo-Version=";
            const std::size_t at = text.find(key);
            if (at != std::string::npos && std::isdigit(static_cast<unsigned char>(text[at + key.size()])))
                return std::atoi(text.c_str() + at + key.size());
        }
    }
    return std::nullopt;
}

// Makes a JavaScript string literal of the text: a"b becomes "a\"b". Quotes and backslashes are
// all it escapes, so the text must hold no line breaks.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

// Receives what a KWin script reports (it calls back the test program's connection).
class PlasmaSession::Probe final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Takes a call with two arguments, the script's id and its text, whatever the method is
    // called. Returning false leaves the message to QtDBus as not handled; a call taken here is
    // answered here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(probeInterface) || message.arguments().size() != 2)
            return false;
        reports[message.arguments().at(0).toString().toStdString()] =
            message.arguments().at(1).toString().toStdString();
        connection.send(message.createReply());
        return true;
    }
    // Keyed by the id `runKWinScript` gives each script. Entries stay after they are read, which
    // does no harm to later answers because the ids count up.
    std::map<std::string, std::string> reports;
};

PlasmaSession* PlasmaSession::shared(Kind kind, std::string* whyNot) {
    // The cast relies on the session under this name having been made by the factory given here.
    return static_cast<PlasmaSession*>(DesktopSession::shared(
        "KDE Plasma", kind, [kind] { return std::unique_ptr<DesktopSession>(new PlasmaSession(kind)); },
        whyNot));
}

// The kind's number ends the name, so an X11 and a Wayland session in one process do not share it.
PlasmaSession::PlasmaSession(Kind kind)
    : DesktopSession(kind, QStringLiteral("corvella-plasma-session-%1").arg(static_cast<int>(kind))),
      probe_(std::make_unique<Probe>()) {}

// The probe leaves the bus before the processes are ended and before `probe_` is destroyed, so no
// late report is handed to it. A session that failed early may have no connection, hence the
// check.
PlasmaSession::~PlasmaSession() {
    if (bus().isConnected())
        bus().unregisterObject(QString::fromLatin1(probePath));
    stop();
}

// KDE_SESSION_VERSION comes from `plasmaMajor_`, so `start` has to find out the version before it
// builds an environment for the desktop's processes.
Environment PlasmaSession::desktopEnvironment() const {
    return {
        // The session's own folders first, then the machine's.
        {"XDG_DATA_DIRS", folder_.file("share").string() + ":/usr/local/share:/usr/share"},
        // The machine's: Plasma's defaults and its autostart entries are there.
        {"XDG_CONFIG_DIRS", "/etc/xdg"},
        {"XDG_CURRENT_DESKTOP", "KDE"},
        {"XDG_SESSION_DESKTOP", "KDE"},
        {"DESKTOP_SESSION", "plasma"},
        {"KDE_FULL_SESSION", "true"},
        {"KDE_SESSION_VERSION", std::to_string(plasmaMajor_)},
    };
}

Environment PlasmaSession::sessionEnvironment() const {
    Environment environment = DesktopSession::sessionEnvironment();
    // KWin's screenshots and fake input for every client, and quiet debug output.
    environment.emplace_back("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
    environment.emplace_back("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    environment.emplace_back("QT_LOGGING_RULES", "*.debug=false");
    return environment;
}

// Has to run before the desktop starts, as its programs read these files when they come up. The
// settings keep away what would cover or change a test's screen: the splash, the screen lock and
// windows restored from an earlier login. File indexing is off as well.
void PlasmaSession::writeFreshSettings() {
    const auto write = [&](const char* name, const char* text) {
        folder_.write("home/.config/" + std::string(name), text);
    };
    write("ksplashrc", "[KSplash]\nEngine=none\nTheme=None\n");
    // No systemd user units here: the session's processes are started directly.
    write("startkderc", "[General]\nsystemdBoot=false\n");
    write("kscreenlockerrc", "[Daemon]\nAutolock=false\nLockOnResume=false\nTimeout=0\n");
    write("ksmserverrc", "[General]\nloginMode=emptySession\n");
    write("baloofilerc", "[Basic Settings]\nIndexing-Enabled=false\n");
}

// Each step needs the ones before it: scripts need the probe, the environment needs the version,
// and the check for the desktop's window needs KWin on the bus. On failure it returns at once with
// the reason in `*whyNot`, which must not be null here; ending what already runs is left to
// `stop`.
bool PlasmaSession::start(std::string* whyNot) {
    const auto phase = [&](const char* name) { DesktopSession::phase(debugVariable, name); };
    host::LinuxChildProcesses children;
    std::vector<std::string> needed = {"dbus-daemon", "plasmashell", "kwrite",
                                       "dbus-update-activation-environment"};
    if (kind_ == Kind::x11)
        needed.insert(needed.end(), {"Xvfb", "startplasma-x11", "kwin_x11"});
    else
        needed.insert(needed.end(), {"Xwayland", "plasma_session", "kwin_wayland", "python3"});
    if (!requirePrograms(needed, "scripts/install-deps installs the KDE Plasma session", whyNot))
        return false;
    // On X11 input goes through XTest, so only a Wayland session needs the helper.
    if (kind_ == Kind::wayland && std::string(CORVELLA_KWIN_INPUT).empty()) {
        *whyNot =
            "the fake-input helper was not built (plasma-wayland-protocols and libwayland-dev are missing)";
        markNotInstalled();
        return false;
    }
    // This is the folder `desktopEnvironment` puts first in XDG_DATA_DIRS.
    fs::create_directories(folder_.file("share"));
    if (!startBuses({"/usr/share/dbus-1/services"}, whyNot))
        return false;
    // Registered before KWin runs, since the scripts call back to this very connection.
    if (!bus().registerVirtualObject(QString::fromLatin1(probePath), probe_.get())) {
        *whyNot = "cannot serve the KWin probe on the session bus";
        return false;
    }
    // The desktop's major version, which the session tells its clients as KDE_SESSION_VERSION.
    if (const std::optional<int> major = installedPlasmaMajor()) {
        // Set before the first `sessionEnvironment` below, so that the processes started from here
        // on are told the right version.
        plasmaMajor_ = *major;
    } else {
        *whyNot = "no session entry of Plasma tells its version (plasma-workspace installs them)";
        return false;
    }
    writeFreshSettings();
    // UPower on the stand-in system bus, for PowerDevil.
    if (children.isExecutable("/usr/libexec/upowerd"))
        startKept("/usr/libexec/upowerd", {}, sessionEnvironment(), logFile());
    phase("buses");

    // On X11 the X server comes first and Plasma's own start program brings up KWin on it. On
    // Wayland KWin is the display server, so it is started first and Plasma runs as its session.
    if (kind_ == Kind::x11) {
        if (!startXvfb(whyNot))
            return false;
        startKept("startplasma-x11", {}, sessionEnvironment(), logFile());
    } else if (!startWayland(whyNot)) {
        return false;
    }
    phase("desktop started");

    // Up once the shell and its system tray's watcher are on the bus.
    const auto up = [&] {
        // KWin's name is waited for as well because the window check further down runs its scripts
        // there.
        return hasOwner(QStringLiteral("org.kde.plasmashell")) &&
               hasOwner(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
               hasOwner(QString::fromLatin1(kwinName));
    };
    if (!waitFor(up, 90000, 100)) {
        *whyNot = "Plasma's shell did not come up\n" + logTail();
        return false;
    }
    phase("shell up");
    // Wayland needs this too: `pressKeys` looks up its key codes on this connection to Xwayland.
    if (!openXTest(whyNot))
        return false;
    // The shell takes its name before it shows anything (Plasma 6 well before): up for a test once
    // its desktop, a window of the screen's size, is on the screen.
    const auto desktopShown = [&] {
        // The size tells the desktop from the shell's other windows, such as a panel, which is not
        // as high as the screen. The end of the class is compared so that both "plasmashell" and
        // "org.kde.plasmashell" match.
        for (const Window& window : windows())
            if (window.resourceClass.ends_with("plasmashell") && window.geometry.width() == screenWidth() &&
                window.geometry.height() == screenHeight())
                return true;
        return false;
    };
    // The window list in the message shows what was on the screen instead.
    if (!waitFor(desktopShown, 60000, 250)) {
        *whyNot = "Plasma's shell shows no desktop\n" + windowList() + "\n" + logTail();
        return false;
    }
    phase("desktop shown");
    return true;
}

// Starts KWin with the session script as its child, then learns Xwayland's display from the file
// the script leaves. The members for the X and Wayland displays are filled in here, so input and
// screenshots work only after this.
bool PlasmaSession::startWayland(std::string* whyNot) {
    // kwin_wayland carries a file capability that a container may refuse to run: a plain copy runs
    // the same program without it.
    const fs::path kwin = folder_.file("kwin_wayland");
    std::error_code error;
    fs::copy_file("/usr/bin/kwin_wayland", kwin, fs::copy_options::overwrite_existing, error);
    if (error) {
        *whyNot = "cannot copy kwin_wayland: " + error.message();
        return false;
    }
    fs::permissions(kwin, fs::perms::owner_all, fs::perm_options::replace);
    // The script finds its files through its own folder, so it must lie directly in `folder_`:
    // there it writes "xwayland" and looks for "kwin-wrapper".
    const fs::path script = folder_.write("plasma-wayland-session", waylandSessionScript);
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
    // The file must bear exactly this name, as plasma_session finds the wrapper by it through
    // PATH.
    const fs::path wrapper = folder_.write("kwin-wrapper/kwin_wayland_wrapper", kwinWrapperStandIn);
    fs::permissions(wrapper, fs::perms::owner_all, fs::perm_options::replace);

    Environment environment = sessionEnvironment();
    // The same name as the socket KWin is told to open below; the script hands it on to the
    // services the bus activates.
    environment.emplace_back("WAYLAND_DISPLAY", "wayland-corvella");
    // The script ends by replacing itself with plasma_session, so with --exit-with-session KWin
    // ends when plasma_session does.
    startKept(kwin.string(),
              {"--virtual", "--xwayland", "--no-lockscreen", "--socket", "wayland-corvella", "--width",
               std::to_string(screenWidth()), "--height", std::to_string(screenHeight()),
               "--exit-with-session", script.string()},
              environment, logFile());
    const fs::path told = folder_.file("xwayland");
    // The script writes a temporary file and renames it, so the file is complete as soon as it
    // exists.
    if (!waitFor([&] { return fs::exists(told); }, 60000, 100)) {
        *whyNot = "KWin did not start its session on Wayland\n" + logTail();
        return false;
    }
    const std::string text = host::KernelFile::read(told).value_or("");
    // The first line is DISPLAY, the second XAUTHORITY. With ":1", a newline and "/run/xauth_a",
    // the newlines are at 2 and 15: the display is the first 2 characters and the authority the 15
    // - 2 - 1 = 12 from position 3.
    const auto newline = text.find('\n');
    xDisplay_ = text.substr(0, newline);
    if (newline != std::string::npos)
        xAuthority_ = text.substr(newline + 1, text.find('\n', newline + 1) - newline - 1);
    waylandDisplay_ = "wayland-corvella";
    // The script writes its file even when DISPLAY is unset; the first line is then empty.
    if (xDisplay_.empty()) {
        *whyNot = "KWin started no Xwayland\n" + logTail();
        return false;
    }
    return true;
}

// Runs `body` inside KWin and returns the text it passes to `report`. The body must call `report`,
// also when it has nothing to tell, or the caller waits the full time and gets nothing. An empty
// text is an answer; nullopt means the script could not be loaded or did not report in time.
std::optional<std::string> PlasmaSession::runKWinScript(const std::string& body) {
    // A new number for each script keeps the plugin names apart, and a late report of a script
    // already given up on cannot pass for the answer to the next.
    const std::string id = std::to_string(++scripts_);
    const std::string plugin = "corvella-test-probe-" + id;
    // The first four arguments of callDBus are the connection's unique bus name, the path, the
    // interface and the method; the id and the text after them are the two arguments the probe
    // expects. String() turns numbers, booleans and null into text.
    const std::string script = "function report(text) { callDBus(" +
                               quoted(bus().baseService().toStdString()) + ", " + quoted(probePath) + ", " +
                               quoted(probeInterface) + ", \"report\", " + quoted(id) +
                               ", String(text)); }\n" + kwinWindowCalls + body + "\n";
    const fs::path file = folder_.write(plugin + ".js", script);
    const QString scripting = QStringLiteral("/Scripting");
    const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
    const QDBusMessage loaded =
        call(QString::fromLatin1(kwinName), scripting, scriptingInterface, QStringLiteral("loadScript"),
             {QString::fromStdString(file.string()), QString::fromStdString(plugin)});
    if (!ok(loaded))
        return std::nullopt;
    call(QString::fromLatin1(kwinName), scripting, scriptingInterface, QStringLiteral("start"));
    // The report comes in as a separate call to the probe, not as the reply to "start", so it has
    // to be waited for.
    const bool reported = waitFor([&] { return probe_->reports.count(id) > 0; }, 5000, 20);
    // Unloaded before the result is looked at, so a script that never reported does not stay in
    // KWin either.
    call(QString::fromLatin1(kwinName), scripting, scriptingInterface, QStringLiteral("unloadScript"),
         {QString::fromStdString(plugin)});
    if (!reported)
        return std::nullopt;
    return probe_->reports[id];
}

// An empty string means that no window is active; nullopt means that KWin gave no answer.
std::optional<std::string> PlasmaSession::activeWindowClass() {
    return runKWinScript("const active = activeWindow();\n"
                         "report(active ? active.resourceClass : '');");
}

namespace {

// KWin's script for the first normal window of resource class `resourceClass` (or of the
// application id that ends in ".<resourceClass>"), as `found`.
std::string findWindowScript(const std::string& resourceClass) {
    // The returned text goes in front of a body, which can then use `matches` and `found`. For
    // "kwrite", the classes "kwrite" and "org.kde.kwrite" match and "mykwrite" does not. `found`
    // is undefined when there is no such normal window.
    return "const wanted = " + quoted(resourceClass) +
           ";\n"
           "const matches = c => { const name = String(c.resourceClass); "
           "return name === wanted || name.endsWith('.' + wanted); };\n"
           "const found = allWindows().find(c => c.normalWindow && matches(c));\n";
}

} // namespace

// Looks at the active window itself rather than at `found`, so a dialog of the same class counts
// too. Without an active window the report is "null", which is not "true".
bool PlasmaSession::hasFocus(const std::string& resourceClass) {
    const auto answer = runKWinScript(findWindowScript(resourceClass) +
                                      "report(activeWindow() && matches(activeWindow()));");
    return answer && *answer == "true";
}

// The result is what KWin has active after the request, not whether a window was found. A false
// may just mean that the window is not there yet, so the call can be repeated, as
// `openApplication` does.
bool PlasmaSession::activateWindow(const std::string& resourceClass) {
    const auto answer = runKWinScript(findWindowScript(resourceClass) +
                                      "if (found) activate(found);\n"
                                      "report(activeWindow() && matches(activeWindow()));");
    return answer && *answer == "true";
}

// The script reports four rounded whole numbers, or an empty text when no window is found; sscanf
// then reads fewer than four and the result is nullopt.
std::optional<QRect> PlasmaSession::windowGeometry(const std::string& resourceClass) {
    const auto answer =
        runKWinScript(findWindowScript(resourceClass) +
                      "const g = found ? found.frameGeometry : null;\n"
                      "report(g ? [g.x, g.y, g.width, g.height].map(Math.round).join(' ') : '');");
    int x = 0, y = 0, width = 0, height = 0;
    if (!answer || std::sscanf(answer->c_str(), "%d %d %d %d", &x, &y, &width, &height) != 4)
        return std::nullopt;
    return QRect(x, y, width, height);
}

// The script sends one line per window with five fields parted by tabs. It replaces tabs and line
// breaks in the class and the caption by spaces, because one in a caption would shift the fields.
// A failed script gives the same empty list as a screen without windows.
std::vector<PlasmaSession::Window> PlasmaSession::windows() {
    const auto answer = runKWinScript(
        "const clean = t => String(t).replace(/[\\t\\n]/g, ' ');\n"
        "report(allWindows().map(c => { const g = c.frameGeometry; return [clean(c.resourceClass), "
        "clean(c.caption), [g.x, g.y, g.width, g.height].map(Math.round).join(' '), c.normalWindow, "
        "c === activeWindow()].join('\\t'); }).join('\\n'));");
    std::vector<Window> found;
    if (!answer)
        return found;
    std::size_t start = 0;
    while (start < answer->size()) {
        // The last line has no newline after it, so npos is cut down to the size of the text.
        const std::size_t end = std::min(answer->find('\n', start), answer->size());
        std::vector<std::string> fields;
        // Running up to and including `end` keeps an empty last field. For "a", two tabs and "b",
        // `end` is 4 and `at` goes 0, 2, 3, giving "a", an empty field and "b"; then it is 5 and
        // the loop stops. A tab of a later line is cut off at `end`.
        for (std::size_t at = start; at <= end;) {
            const std::size_t tab = std::min(answer->find('\t', at), end);
            fields.push_back(answer->substr(at, tab - at));
            at = tab + 1;
        }
        int x = 0, y = 0, width = 0, height = 0;
        // A line without exactly five fields or without a full geometry is left out.
        if (fields.size() == 5 && std::sscanf(fields[2].c_str(), "%d %d %d %d", &x, &y, &width, &height) == 4)
            found.push_back(
                {fields[0], fields[1], QRect(x, y, width, height), fields[3] == "true", fields[4] == "true"});
        start = end + 1;
    }
    return found;
}

// Asks all matching windows to close, dialogs included, and returns how many were asked. It does
// not wait for them to go, and an application may still keep its window open. 0 also stands for a
// script without an answer.
int PlasmaSession::closeWindows(const std::string& resourceClass) {
    const auto answer = runKWinScript(findWindowScript(resourceClass) +
                                      "const all = allWindows().filter(matches);\n"
                                      "all.forEach(c => c.closeWindow());\n"
                                      "report(all.length);");
    return answer ? std::atoi(answer->c_str()) : 0;
}

// Gives lines such as "kwrite: notes @ 10 20 800 600", with x, y, width and height at the end, for
// messages about failures.
std::string PlasmaSession::windowList() {
    std::string list;
    for (const auto& window : windows()) {
        list += (list.empty() ? "" : "\n") + window.resourceClass + ": " + window.caption + " @ " +
                std::to_string(window.geometry.x()) + " " + std::to_string(window.geometry.y()) + " " +
                std::to_string(window.geometry.width()) + " " + std::to_string(window.geometry.height());
    }
    return list;
}

// The owner's unique bus name, or an empty string when nobody owns the name.
std::string PlasmaSession::nameOwner(const std::string& name) {
    const auto owner = bus().interface()->serviceOwner(QString::fromStdString(name));
    return owner.isValid() ? owner.value().toStdString() : std::string();
}

void PlasmaSession::endNameOwner(const std::string& name) {
    const auto pid = bus().interface()->servicePid(QString::fromStdString(name));
    // A process id of 0 would make kill signal the test's own process group, and 1 is the init
    // process.
    if (!pid.isValid() || pid.value() <= 1)
        return;
    ::kill(static_cast<pid_t>(pid.value()), SIGKILL);
    // Waits for the name to be free, so that the next call makes the bus start a new process
    // instead of reaching the old one.
    waitFor([&] { return nameOwner(name).empty(); }, 10000, 100);
}

// Opens the wallet with the login's hash, ends the wallet service, and opens it again with the
// same hash. The final check is thus made on a service that the bus has started anew.
bool PlasmaSession::openWalletAsLogin() {
    const QString wallet = QStringLiteral("org.kde.kwalletd5");
    const auto walletCall = [&](const char* method, const QVariantList& arguments) {
        return call(wallet, QStringLiteral("/modules/kwalletd5"), QStringLiteral("org.kde.KWallet"),
                    QString::fromUtf8(method), arguments);
    };
    // The bus starts the service at the first call, which it may answer before its object is there;
    // the hash stands for the login's password.
    const auto open = [&] {
        return waitFor(
            [&] {
                return ok(walletCall("pamOpen", {QStringLiteral("kdewallet"), QByteArray(56, '\x2a'), 0}));
            },
            10000, 200);
    };
    if (!open())
        return false;
    endNameOwner(wallet.toStdString());
    if (!open())
        return false;
    // A pamOpen answered without an error does not tell that the wallet is open, so the service is
    // asked.
    const QDBusMessage opened = walletCall("isOpen", {QStringLiteral("kdewallet")});
    return ok(opened) && !opened.arguments().isEmpty() && opened.arguments().first().toBool();
}

// Returns the process once a window of `resourceClass` has the focus. A program that exits before
// that, for instance after handing its work to a running instance, counts as a failure and gives
// nullptr.
std::shared_ptr<host::ChildProcess> PlasmaSession::openApplication(const std::string& program,
                                                                   const std::vector<std::string>& args,
                                                                   const std::string& resourceClass) {
    auto process = launch(program, args);
    // The window may come up without the focus (KWin keeps it from a window started behind the
    // user's back): it is given the focus as a click on it would.
    const bool focused = waitFor(
        [&] {
            // True here only ends the wait early when the program has exited; the check after the
            // wait turns it into a failure.
            if (!process->isRunning())
                return true;
            // Activation is tried only while the window lacks the focus.
            return hasFocus(resourceClass) || activateWindow(resourceClass);
        },
        30000, 200);
    // The program is ended and waited for before returning, so its window cannot turn up later in
    // another test.
    if (!focused || !process->isRunning()) {
        process->terminate();
        process->waitForExit();
        forget(process);
        return nullptr;
    }
    return process;
}

// All commands go to one run of the helper, so a move and the click after it share a connection
// and keep their order. Returns when the helper has ended; false covers a helper that did not
// start, found no KWin or met an unknown command.
bool PlasmaSession::fakeInput(const std::vector<std::string>& commands) {
    host::LinuxChildProcesses children;
    host::ProcessLaunch launch;
    launch.executable = CORVELLA_KWIN_INPUT;
    launch.arguments = commands;
    launch.environment = {"XDG_RUNTIME_DIR=" + folder_.file("runtime").string(),
                          "WAYLAND_DISPLAY=" + waylandDisplay_};
    auto started = children.start(launch);
    return started && (*started)->waitForExit() == 0;
}

bool PlasmaSession::pressKeys(const std::vector<std::string>& keysymNames) {
    if (kind_ == Kind::x11)
        return xTestKeys(keysymNames);
    // The evdev code of a key is its X key code less 8; Xwayland has KWin's keymap.
    std::vector<std::string> commands{"key"};
    // All names are looked up before anything is sent, so an unknown one leaves no half-pressed
    // chord. A keysym leads to a key, not to its shifted level: "A" and "a" give the same code,
    // and Shift has to be named itself.
    for (const auto& name : keysymNames) {
        const KeySym keysym = XStringToKeysym(name.c_str());
        const KeyCode code =
            keysym == NoSymbol || !xTestDisplay() ? 0 : XKeysymToKeycode(xTestDisplay(), keysym);
        // 0 stands for a keysym without a key. The left Control key, X code 37 on the usual
        // keymap, becomes evdev code 29.
        if (code <= 8)
            return false;
        commands.push_back(std::to_string(code - 8));
    }
    return fakeInput(commands);
}

bool PlasmaSession::click(int x, int y, int button, int count) {
    if (kind_ == Kind::x11)
        return xTestClick(x, y, button, count);
    // Coordinates count from 0, so on a screen 800 wide 799 is the last column taken and 800 is
    // refused.
    if (button < 1 || button > 3 || x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight())
        return false;
    return fakeInput({"move", std::to_string(x), std::to_string(y), "click", std::to_string(button),
                      std::to_string(count)});
}

// On Wayland the reply brings the picture's measures and the pipe its pixels. Both must be there
// and agree before the PNG is written.
bool PlasmaSession::screenshot(const fs::path& png) {
    if (kind_ == Kind::x11)
        return xRootScreenshot(png);
    // KWin writes the picture into a pipe after its answer, which tells the size and format.
    int ends[2];
    // Close-on-exec keeps programs started meanwhile from inheriting the write end; a copy held
    // open by one of them would keep the end of the picture from being seen.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // KWin serves screenshots from an effect it loads some moments after its start (on KWin 6 after
    // the shell is up): until then the object is not there.
    QDBusMessage reply;
    // Only the two errors for an object or method that is not there yet keep the wait going.
    // Another error ends it at once and is reported below.
    waitFor(
        [&] {
            reply = call(QString::fromLatin1(kwinName), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                         QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"),
                         {QVariantMap{{QStringLiteral("native-resolution"), true}},
                          QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))},
                         20000);
            return reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownObject") &&
                   reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
        },
        20000, 200);
    ::close(ends[1]);
    if (!ok(reply) || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "KWin took no screenshot: %s\n", qPrintable(reply.errorMessage()));
        ::close(ends[0]);
        return false;
    }
    const QVariantMap meta = qdbus_cast<QVariantMap>(reply.arguments().first());
    const int width = meta.value(QStringLiteral("width")).toInt();
    const int height = meta.value(QStringLiteral("height")).toInt();
    const int stride = meta.value(QStringLiteral("stride")).toInt();
    // KWin tells the pixel layout as the number of a QImage format, so it is used as it stands.
    const auto format = static_cast<QImage::Format>(meta.value(QStringLiteral("format")).toInt());
    QByteArray data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Polling in steps of 200 ms lets the loop get back to its deadline even when KWin writes
        // nothing.
        pollfd ready{ends[0], POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0)
            continue;
        char buffer[65536];
        const auto got = ::read(ends[0], buffer, sizeof buffer);
        // 0 is the end of the data, reached once KWin has closed its end, as ours is closed above.
        // A read error stops the loop too, and the size check below decides whether the picture is
        // usable.
        if (got <= 0)
            break;
        data.append(buffer, got);
    }
    ::close(ends[0]);
    // Each row takes `stride` bytes: with a stride of 4000 and 600 rows, at least 2400000 bytes
    // must have come. QImage would otherwise read past the end of the buffer.
    if (width <= 0 || height <= 0 || data.size() < static_cast<qsizetype>(stride) * height) {
        std::fprintf(stderr, "KWin's screenshot is not whole: %dx%d, stride %d, %lld bytes\n", width, height,
                     stride, static_cast<long long>(data.size()));
        return false;
    }
    // This image uses the bytes of `data` without copying them, so `data` must outlive it. The
    // conversion to RGB32 makes an image of its own without transparency.
    const QImage picture(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format);
    return picture.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(png.string()), "PNG");
}

} // namespace corvella::test
