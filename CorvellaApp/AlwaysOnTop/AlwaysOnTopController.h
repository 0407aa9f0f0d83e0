#pragma once

#include "CorvellaApp/Windows/WindowEnvironment.h"
#include "Host/Accessibility.h"
#include "Host/Lifetime.h"
#include "Host/Subscription.h"
#include "Host/Workspace.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

class WindowMirror;
class WindowStreams;

// Keeps up to three windows of other applications visually above the others. The real windows are
// never changed: each pinned window gets a `WindowMirror`, a floating copy over the window showing
// its live picture, and on every activation, focus change and pin the controller decides for each
// copy whether it shows, where it stands and whether its picture keeps streaming. Nothing is
// stored: pins end with the process. Main thread only.
class AlwaysOnTopController : public QObject {
    Q_OBJECT
public:
    struct Pin {
        // The window server's window number; a pin's identity.
        std::uint32_t windowID = 0;
        // The process of the application that owns the window.
        std::int32_t pid = 0;
        // The window's accessibility element, to read its state.
        host::AXElement element;
        // The window's title when pinned, or its application's name when the title is empty.
        std::string title;
        bool operator==(const Pin&) const = default;
    };

    // The focused window of the front application, as taken at one moment: a window of another
    // application that a later toggle pins or unpins.
    struct FrontWindow {
        host::RunningApplication application;
        std::uint32_t windowID = 0;
        host::AXElement element;
        // The title the window list gives, where the window list is what found the window.
        std::optional<std::string> listedTitle;
        bool operator==(const FrontWindow&) const = default;
    };

    // How long a read of another application's accessibility tree may wait.
    static constexpr float messagingTimeout = 0.3f;

    // The window focus history the copies follow: the windows most recently focused first, and a
    // hook called after each recorded focus change. Empty functions stand for no history.
    struct FocusHistory {
        std::function<std::vector<std::uint32_t>()> order;
        // Replaces the history's hook with the given one.
        std::function<void(std::function<void()> onRecord)> setOnRecord;
    };

    struct Dependencies {
        WindowStreams& streams;
        FocusHistory focusHistory;
        // This process.
        std::int64_t ownPid = 0;
        // The system beep.
        std::function<void()> beep;
        // Shows the main window on its tools page, where the permissions can be allowed.
        std::function<void()> showToolsPage;
        // Brings a window of another application to the front: a click on its copy.
        std::function<void(std::int32_t pid, std::uint32_t windowID)> focusWindow;
        // Says by the pointer why a pin asked for by a key cannot be made here.
        std::function<void(const QString&)> showNotice = {};
    };

    AlwaysOnTopController(WindowEnvironment windows, Dependencies dependencies, QObject* parent = nullptr);
    ~AlwaysOnTopController() override;

    // Follows activations and terminations of applications and takes over the focus history's
    // hook. Once.
    void start();
    // Pins the focused window of the front application, or unpins it when it is pinned. Beeps
    // instead when there is no such window, it is one of this application, three windows are
    // pinned already, or a permission is missing (then the tools page opens too). Where no window
    // can be found at all (no window manager lists the display's windows, or the desktop lets no
    // application reach them), a notice by the pointer says so too, and the log.
    void toggleFrontWindow();
    // The window toggleFrontWindow() would take now; absent when there is none or it is one of
    // this application. A view of ours that is about to take the front takes it first.
    std::optional<FrontWindow> windowInFront() const;
    // Pins or unpins a window taken earlier, as toggleFrontWindow() does with the present one;
    // beeps when none was taken.
    void toggle(const std::optional<FrontWindow>& window);
    // Closes the copy of `windowID` and drops its pin; a window that is not pinned changes nothing.
    void unpin(std::uint32_t windowID);

    const std::vector<Pin>& pins() const { return pins_; }
    // The copy of a pinned window, once an update has made it; null otherwise.
    WindowMirror* mirror(std::uint32_t windowID) const;

signals:
    void pinsChanged();

private:
    void update();
    WindowMirror& mirrorFor(const Pin& pin);
    // Drops the pins of windows the window list no longer has (the window manager keeps the
    // others above).
    void dropClosedWindows();
    // No window was found to pin: says why where no window can be found at all.
    void explainWithoutWindows();

    WindowEnvironment windows_;
    Dependencies dependencies_;
    std::vector<Pin> pins_;
    std::map<std::uint32_t, WindowMirror*> mirrors_;
    bool started_ = false;
    host::Subscription activations_;
    host::Subscription terminations_;
    host::Subscription windowChanges_;
    host::Lifetime lifetime_;
};

} // namespace corvella
