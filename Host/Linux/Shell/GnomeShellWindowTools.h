#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "Host/Linux/DBus/BusOnDemand.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// Corvella's own GNOME Shell extension, as the program calls it over the session bus: the windows
// of every client (native Wayland ones and Xwayland ones alike), their pictures, keeping a window
// above the others, pasting into the window in front, the drags that start anywhere and the
// switcher's keys. GNOME gives an ordinary program none of these under Wayland; code inside the
// shell has them all.
//
// The extension answers only the owner of the program's bus name (`programName`), and sends its
// signals to that owner alone: `claimProgramName` takes the name first. Main thread only, but for
// the calls (`windows` to `pointer`), which may be made from any thread once the bus is connected.
class GnomeShellWindowTools : public QObject {
    Q_OBJECT
public:
    // The name the extension serves under, its object and interface.
    static constexpr const char* serviceName = "com.morvantelsie.Corvella.Shell";
    static constexpr const char* objectPath = "/com/morvantelsie/Corvella/Shell";
    static constexpr const char* interfaceName = "com.morvantelsie.Corvella.Shell1";
    // The name the program owns while it runs; the extension follows its owner.
    static constexpr const char* programName = "com.morvantelsie.Corvella";

    enum class Failure {
        notRunning, // the extension is not on the bus (not installed, not enabled, or not loaded yet)
        refused,    // it answered that this process may not use it
        noWindow,   // the window is gone
        failed,     // any other error of the call
    };

    struct Window {
        std::uint64_t id = 0;
        std::string title;
        // The desktop-file id the shell matched the window to ("org.gnome.TextEditor.desktop");
        // empty when it found none.
        std::string appId;
        std::string appName;
        std::string wmClass;
        std::int32_t pid = 0;
        // A native Wayland window (else an Xwayland one).
        bool native = false;
        // An Xwayland window's X11 id; 0 for a native one.
        std::uint32_t xid = 0;
        // -1: on every workspace.
        std::int32_t workspace = 0;
        bool minimized = false;
        bool above = false;
        bool focused = false;
        // 0 at the bottom of the stack.
        std::int32_t stacking = 0;
        // The frame, in the shell's coordinates (top-left origin).
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Window&) const = default;
    };

    struct Windows {
        // Most recently used first.
        std::vector<Window> windows;
        std::int32_t currentWorkspace = 0;
        std::int32_t workspaceCount = 1;
    };

    // A picture as PNG data, with its size.
    struct Picture {
        int width = 0;
        int height = 0;
        std::string png;
    };

    explicit GnomeShellWindowTools(BusOnDemand bus = BusOnDemand::session(), QObject* parent = nullptr);
    ~GnomeShellWindowTools() override;
    GnomeShellWindowTools(const GnomeShellWindowTools&) = delete;
    GnomeShellWindowTools& operator=(const GnomeShellWindowTools&) = delete;

    // Takes the program's bus name and listens for the extension's signals. False when the name is
    // held by another process (a later call tries again).
    bool claimProgramName();
    // Whether the extension is on the bus and answers this process; asked once and remembered
    // until the extension leaves the bus or comes onto it.
    bool isRunning();

    Expected<Windows, Failure> windows();
    // The window with the keyboard focus; 0 when none has it.
    Expected<std::uint64_t, Failure> focusedWindow();
    Done<Failure> activate(std::uint64_t window);
    Done<Failure> minimize(std::uint64_t window);
    Done<Failure> unminimize(std::uint64_t window);
    Done<Failure> minimizeFrontApplication();
    // Keeps the window above the others (the compositor's own "always on top"), or lets it go.
    Done<Failure> makeAbove(std::uint64_t window);
    Done<Failure> unmakeAbove(std::uint64_t window);
    // The window's own frame, scaled in the shell to fit within the size given (never enlarged),
    // written as PNG into a memory file this process passes.
    Expected<Picture, Failure> takePicture(std::uint64_t window, int maxWidth, int maxHeight);
    // Gives the focus to `window` (0: the window that has it) and presses `keys` there from the
    // shell's virtual keyboard: "ctrl+v", "ctrl+shift+v" or "shift+insert".
    Done<Failure> paste(std::uint64_t window, const std::string& keys);
    // The pointer, in the shell's coordinates.
    Expected<std::pair<int, int>, Failure> pointer();

    // The switcher's keys. The shell holds the accelerators (GTK's form, "<Alt>Tab") and tells each
    // press (`switcherShortcut`); false when one of them is held by a binding of the shell already
    // (then none is held).
    Expected<bool, Failure> grabSwitcherKeys(const QStringList& accelerators);
    Done<Failure> ungrabSwitcherKeys();
    // While a switch lasts the shell takes every key (none reaches an application) and tells each
    // (`switcherKey`); false when it could not take the keyboard.
    Expected<bool, Failure> beginSwitch();
    Done<Failure> endSwitch();
    // The modifiers held now, as the shell's modifier mask.
    Expected<std::uint32_t, Failure> modifiers();

signals:
    // The extension came onto the bus or left it.
    void runningChanged(bool running);
    void windowsChanged();
    void focusChanged(quint64 window);
    void dragBegan(const QStringList& types);
    void dragMoved(int x, int y);
    void dragEnded();
    // A switcher accelerator was pressed, with the modifiers held (the shell's mask).
    void switcherShortcut(quint32 modifiers);
    // A key during a switch: its hardware key code (the evdev code + 8) and the modifiers held after it.
    void switcherKey(quint32 keycode, quint32 modifiers, bool pressed);
    // A press of the pointer's button during a switch (the shell's grab takes the pointer with the
    // keys), at its point in the shell's coordinates.
    void switcherClick(int x, int y);

private slots:
    void onWindowsChanged();
    void onFocusChanged(quint64 window);
    void onDragBegan(const QStringList& types);
    void onDragMoved(int x, int y);
    void onDragEnded();
    void onSwitcherShortcut(quint32 modifiers);
    void onSwitcherKey(quint32 keycode, quint32 modifiers, bool pressed);
    void onSwitcherClick(int x, int y);
    void onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    Expected<bool, Failure> callBool(const char* method, const QList<QVariant>& arguments = {});
    Done<Failure> callDone(const char* method, const QList<QVariant>& arguments = {}, int timeoutMs = 2000);

    BusOnDemand bus_;
    std::optional<bool> claimed_;
    std::optional<bool> running_;
    bool listening_ = false;
};

} // namespace corvella::host
