// The composition's window services and the features over them: pinning windows on top, the
// order in which applications and windows were used, the desktops seen, the Dock click and the
// window switcher.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/AlwaysOnTop/CapturedWindowStreams.h"
#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/Switcher/SwitcherPanel.h"
#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/Widgets/PointerNotice.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/DesktopHistory.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaApp/Windows/WindowFocuser.h"
#include "CorvellaApp/Windows/WindowInventory.h"
#include "Host/Host.h"

#include <QApplication>

#include <memory>
#include <utility>

namespace corvella {

// Returns a fresh value at each call, built over the same host, permissions and Stage Manager. The
// pinning, Dock click and switcher controllers each get one of their own, yet a permission is
// looked up in one shared place.
WindowEnvironment AppComposition::windowEnvironment() {
    return ServiceBundles::windows(host_, permissions(), stageManager());
}

AlwaysOnTopController& AppComposition::alwaysOnTop() {
    return alwaysOnTop_.get([this] {
        // The streams are made on the heap because the controller below is given them by
        // reference: they must live as long as it does, and a local object would be gone when this
        // factory returns.
        auto* streams = new CapturedWindowStreams(
            CapturedWindowStreams::Dependencies{.screenCapture = host_.screenCapture,
                                                .windowServer = host_.windowServer,
                                                .mainQueue = host_.mainQueue},
            host_.executor.pool());
        // The focus history is reached only through functions here, so it is asked for when the
        // controller first wants the order or sets its hook, not while this bundle is filled.
        return new AlwaysOnTopController(
            windowEnvironment(),
            {
                .streams = *streams,
                .focusHistory = {.order = [this] { return focusHistory().order(); },
                                 .setOnRecord =
                                     [this](std::function<void()> hook) {
                                         // The hook goes to the history that the switcher also
                                         // reads, so a hook set here concerns that shared object,
                                         // not a private copy.
                                         focusHistory().setOnRecord(std::move(hook));
                                     }},
                .ownPid = QCoreApplication::applicationPid(),
                .beep = [] { QApplication::beep(); },
                .showToolsPage = showingTab(SidebarSection::tools),
                .focusWindow =
                    [this](std::int32_t pid, std::uint32_t windowID) {
                        // The focuser takes a switcher item, so one is put together from the two
                        // numbers at hand. For pid 812 and window 57 it gets kind window(57), pid
                        // 812, an empty title and isOnActiveSpace false. That last value is fixed,
                        // not looked up: it says nothing about where the window really is.
                        WindowFocuser::focus(SwitcherItem{.kind = SwitcherItem::Kind::window(windowID),
                                                          .pid = pid,
                                                          .title = {},
                                                          .isOnActiveSpace = false},
                                             host_.workspace, host_.accessibility, host_.windowServer,
                                             focusHistory());
                    },
                .showNotice = showPointerNotice,
            });
    });
}

AppActivationHistory& AppComposition::activationHistory() {
    // The Dock click controller and the switcher's inventory share this history, so both go by the
    // same order of applications.
    return activationHistory_.get([this] {
        return new AppActivationHistory(
            {.workspace = host_.workspace, .windowServer = host_.windowServer, .processes = host_.processes});
    });
}

DockClickController& AppComposition::dockClick() {
    return dockClick_.get([this] {
        // The settings and the activation history are made here if they do not exist yet, since
        // they are passed as objects and not as functions.
        return new DockClickController(windowEnvironment(), {
                                                                .settings = settingsViewModel(),
                                                                .history = activationHistory(),
                                                                .mouseTap = host_.mouseTap,
                                                            });
    });
}

SwitcherState& AppComposition::switcherState() {
    // The switcher controller and the panel it opens must both take the state from this accessor.
    // A second SwitcherState would leave the panel showing something the controller does not
    // change.
    return switcherState_.get([] { return new SwitcherState; });
}

ThumbnailCache& AppComposition::thumbnailCache() {
    // Shared in the same way by the controller and its panel, so what one has put in the cache the
    // other can find.
    return thumbnailCache_.get([this] {
        return new ThumbnailCache({.lane = host_.executor.pool(),
                                   .executor = host_.executor,
                                   .screenCapture = host_.screenCapture,
                                   .mainQueue = host_.mainQueue});
    });
}

WindowFocusHistory& AppComposition::focusHistory() {
    // One history serves the pinning controller and the switcher: both read its order, and both
    // pass it to the focuser when they bring a window forward. Splitting it would let the two
    // disagree on which window was used last.
    return focusHistory_.get([this] {
        return new WindowFocusHistory({.workspace = host_.workspace,
                                       .accessibility = host_.accessibility,
                                       .mainQueue = host_.mainQueue,
                                       .processes = host_.processes});
    });
}

DesktopHistory& AppComposition::desktopHistory() {
    // This accessor does not call start(); the switcher does that through its startDesktopHistory
    // function. Code that needs the history at work cannot count on having asked for it here.
    return desktopHistory_.get([this] { return new DesktopHistory(host_.windowServer); });
}

SwitcherController& AppComposition::switcher() {
    return switcher_.get([this] {
        // The settings, thumbnails and state are made with the controller. The histories, the hot
        // key watchdog and the panel stand behind functions, so making the switcher does not by
        // itself start or build them.
        return new SwitcherController(
            windowEnvironment(),
            {
                .settings = settingsViewModel(),
                .thumbnails = thumbnailCache(),
                .state = switcherState(),
                .symbolicHotKeys = host_.symbolicHotKeys,
                .keyboardTap = host_.keyboardTap,
                .processes = host_.processes,
                .inventory =
                    [this](SwitcherScope scope) {
                        // The list is put together anew at each call for the scope asked for, from
                        // the order of applications, the order of windows, the desktops seen and
                        // the window server. The first call also makes whichever of the three
                        // histories does not exist yet.
                        return WindowInventory::items(scope, {.apps = activationHistory(),
                                                              .focusHistory = focusHistory(),
                                                              .desktopHistory = desktopHistory(),
                                                              .windowServer = host_.windowServer});
                    },
                .focus =
                    [this](const SwitcherItem& item) {
                        // Unlike the pinning controller's callback, this one passes on the whole
                        // item from the list, with its own kind, title and desktop flag.
                        WindowFocuser::focus(item, host_.workspace, host_.accessibility, host_.windowServer,
                                             focusHistory());
                    },
                .ensureWatchdog = [this] { ensureHotKeyWatchdog(); },
                .startDesktopHistory = [this] { desktopHistory().start(); },
                .makePanel =
                    [this](std::function<void(int)> onPick) -> std::unique_ptr<SwitcherController::Panel> {
                    // The controller owns the panel through the returned pointer, while the state
                    // and thumbnails stay with the composition. A panel can thus be thrown away
                    // and made again without losing either. A pick comes back through onPick as a
                    // plain number.
                    return std::make_unique<SwitcherPanel>(switcherState(), thumbnailCache(), host_.workspace,
                                                           std::move(onPick));
                },
            });
    });
}

} // namespace corvella
