/*
 * Keeps windows of other applications above the rest by one of two routes: where
 * keepsWindowsAbove() holds, the window manager raises the real window; otherwise a WindowMirror
 * floats a copy over it. A front window goes from windowInFront() to toggle(), which changes
 * pins_, and update() then goes through pins_ to show, hide or drop what belongs to each. Both
 * routes share pins_, while mirrors_ fills only on the copy route and only from update(), so a pin
 * can exist before its copy does. Until start() has run, update() is called only after a new pin,
 * and later changes go unnoticed.
 */
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"

#include "CorvellaApp/AlwaysOnTop/WindowMirror.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Platform/WindowManagerCalls.h"
#include "CorvellaCore/AlwaysOnTop/AlwaysOnTop.h"
#include "CorvellaCore/Domain/WindowProperties.h"
#include "Host/Host.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <set>

namespace corvella {

namespace {

// A failed read and a value of another type both come back as nothing, without conversion. Callers
// that must know the kind of error call copyAttributeValue() themselves, as update() does for the
// minimized state.
template <typename T>
std::optional<T> axValue(host::Accessibility& accessibility, const host::AXElement& element,
                         const std::string& attribute) {
    const auto result = accessibility.copyAttributeValue(element, attribute);
    if (!result)
        return std::nullopt;
    if (const T* typed = std::get_if<T>(&*result))
        return *typed;
    return std::nullopt;
}

// The window list's description of the window; absent when the list no longer holds it (the
// answer is missing, is not a list of descriptions, or is empty).
std::optional<PropertyValue::Dictionary> listedWindow(host::WindowServer& windowServer, std::uint32_t windowID) {
    const auto answer = windowServer.windowList(host::WindowServer::optionIncludingWindow, windowID);
    if (!answer)
        return std::nullopt;
    const auto* windows = answer->array();
    // all_of is true for an empty list, so the empty test is what keeps front() valid below. A
    // single entry that is not a dictionary discards the whole answer, which update() takes as the
    // window being gone.
    if (!windows || windows->empty() ||
        !std::ranges::all_of(*windows, [](const PropertyValue& window) { return window.dictionary(); }))
        return std::nullopt;
    return *windows->front().dictionary();
}

// Takes only a value stored as an integer; one stored as a double counts as absent.
std::optional<std::int64_t> integer(const PropertyValue::Dictionary& description, std::string_view key) {
    const auto found = description.find(key);
    if (found == description.end())
        return std::nullopt;
    if (const auto* value = found->second.get<std::int64_t>())
        return *value;
    return std::nullopt;
}

// Coordinates may be stored as either kind of number, so an integer 800 is given as 800.0 instead
// of being refused.
std::optional<double> number(const PropertyValue::Dictionary& description, std::string_view key) {
    const auto found = description.find(key);
    if (found == description.end())
        return std::nullopt;
    if (const auto* value = found->second.get<double>())
        return *value;
    if (const auto* value = found->second.get<std::int64_t>())
        return double(*value);
    return std::nullopt;
}

// The window's rectangle as the window list gives it.
std::optional<WindowRect> listedBounds(const PropertyValue::Dictionary& description) {
    const auto found = description.find(WindowProperty::bounds);
    const auto* bounds = found == description.end() ? nullptr : found->second.dictionary();
    if (!bounds)
        return std::nullopt;
    const auto x = number(*bounds, WindowProperty::boundsX);
    const auto y = number(*bounds, WindowProperty::boundsY);
    const auto width = number(*bounds, WindowProperty::boundsWidth);
    const auto height = number(*bounds, WindowProperty::boundsHeight);
    // All four numbers or nothing: a partial rectangle would place the copy wrongly.
    if (!x || !y || !width || !height)
        return std::nullopt;
    return WindowRect{*x, *y, *width, *height};
}

// One NaN or infinity among the four makes the frame unusable; update() then hides the copy.
bool isFinite(const WindowRect& frame) {
    return std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width) &&
           std::isfinite(frame.height);
}

// The front window of process `pid` on screen: the first window of its own in the window list, front
// to back, at the normal level or kept above the others (a window pinned where the window manager
// keeps it above is in the layer above, and must still be found to be unpinned).
std::optional<std::pair<std::uint32_t, std::string>> frontListedWindow(host::WindowServer& windowServer,
                                                                       std::int32_t pid) {
    const auto answer = windowServer.windowList(
        host::WindowServer::optionOnScreenOnly | host::WindowServer::excludeDesktopElements, 0);
    const auto* windows = answer ? answer->array() : nullptr;
    if (!windows)
        return std::nullopt;
    for (const PropertyValue& window : *windows) {
        const auto* description = window.dictionary();
        // A missing owner is an empty optional, which equals no pid, so such an entry is skipped
        // like one of another process.
        if (!description || integer(*description, WindowProperty::ownerPid) != pid)
            continue;
        // The layer must be known: an entry without one is skipped, not taken as normal level.
        if (const auto layer = integer(*description, WindowProperty::layer);
            !layer || (*layer != 0 && *layer != WindowProperty::keptAboveLayer))
            continue;
        const auto id = integer(*description, WindowProperty::number);
        // The range is tested in 64 bits before the narrowing cast below; 4294967296 would
        // otherwise turn into window 0.
        if (!id || *id <= 0 || *id > std::int64_t(UINT32_MAX))
            continue;
        // A window without a name still counts and is returned with an empty title, which toggle()
        // replaces by the application's name.
        std::string title;
        if (const auto name = description->find(WindowProperty::name); name != description->end())
            if (const auto* text = name->second.text())
                title = *text;
        return std::pair{std::uint32_t(*id), title};
    }
    return std::nullopt;
}

} // namespace

// Only stores what it is given; nothing is observed before start(). The streams are held by
// reference and must outlive the controller.
AlwaysOnTopController::AlwaysOnTopController(WindowEnvironment windows, Dependencies dependencies,
                                             QObject* parent)
    : QObject(parent), windows_(windows), dependencies_(std::move(dependencies)) {}

// Walks both containers directly: unpin() would erase from them during the loops and emit
// pinsChanged from an object being destroyed.
AlwaysOnTopController::~AlwaysOnTopController() {
    for (auto& [windowID, mirror] : mirrors_)
        mirror->close();
    // Pins end with the process: windows the window manager keeps above are let go.
    if (windows_.windowServer.keepsWindowsAbove())
        for (const Pin& pin : pins_)
            (void)windows_.windowServer.keepAbove(pin.windowID, false);
}

// Also null for pins the window manager keeps above, since update() returns there before it
// reaches mirrorFor(). The pointer must not be kept across an unpin(), which schedules the copy
// for deletion.
WindowMirror* AlwaysOnTopController::mirror(std::uint32_t windowID) const {
    const auto found = mirrors_.find(windowID);
    return found == mirrors_.end() ? nullptr : found->second;
}

void AlwaysOnTopController::start() {
    if (started_)
        return;
    started_ = true;
    activations_ =
        windows_.workspace.observeActivations([this](const host::RunningApplication&) { update(); });
    terminations_ = windows_.workspace.observeTerminations([this](const host::RunningApplication& app) {
        // unpin() erases from pins_, so the loop runs over a copy. One application may own several
        // pins, and each of them goes.
        const std::vector<Pin> pins = pins_;
        for (const Pin& pin : pins)
            if (pin.pid == app.processIdentifier)
                unpin(pin.windowID);
    });
    if (dependencies_.focusHistory.setOnRecord)
        dependencies_.focusHistory.setOnRecord(lifetime_.guard([this] { update(); }));
    // A window the window manager keeps above has no copy to tell that it closed: its window
    // manager tells.
    windowChanges_ = windows_.windowServer.observeWindowsChanged(lifetime_.guard([this] { update(); }));
}

void AlwaysOnTopController::toggleFrontWindow() {
    toggle(windowInFront());
}

// Finds the window by its accessibility element first and falls back to the window list on one
// error kind only, apiDisabled. Changes no pins, so it can be called well before toggle().
std::optional<AlwaysOnTopController::FrontWindow> AlwaysOnTopController::windowInFront() const {
    host::Accessibility& accessibility = windows_.accessibility;
    const auto front = windows_.workspace.frontmostApplication();
    if (!front || front->processIdentifier == dependencies_.ownPid)
        return std::nullopt;
    const auto pid = std::int32_t(front->processIdentifier);
    const host::AXElement application = accessibility.applicationElement(pid);
    (void)accessibility.setMessagingTimeout(application, messagingTimeout);
    // May hold an error from here on. Errors other than apiDisabled leave the window below unset,
    // and the caller gets nothing.
    const auto focused = accessibility.copyAttributeValue(application, "AXFocusedWindow");
    if (!focused && focused.kind() == host::AXError::apiDisabled) {
        // A desktop without an accessibility tree of other applications' windows (X11): the front
        // window of the front application is the first of its windows in the window list.
        const auto listed = frontListedWindow(windows_.windowServer, pid);
        if (!listed)
            return std::nullopt;
        // The element is put together from the pid and the window number, as no tree can supply
        // one. Setting listedTitle, even to an empty string, tells toggle() not to ask for the
        // title again.
        return FrontWindow{.application = *front,
                           .windowID = listed->first,
                           .element = host::AXElement{pid, listed->first},
                           .listedTitle = listed->second};
    }
    std::optional<host::AXElement> window;
    if (focused)
        if (const auto* element = std::get_if<host::AXElement>(&*focused))
            window = *element;
    if (!window)
        return std::nullopt;
    // The window number identifies a pin everywhere in this class, so an element that can't be
    // turned into a number is of no use.
    if (!accessibility.hasWindowNumberLookup())
        return std::nullopt;
    const auto windowID = accessibility.windowNumber(*window);
    if (!windowID)
        return std::nullopt;
    return FrontWindow{.application = *front, .windowID = *windowID, .element = *window, .listedTitle = {}};
}

// Checks run from cheapest to last: a window at all, then permissions, then the pinning rule.
// State changes only after all of them have passed, so each early return with a beep leaves pins_
// as it was.
void AlwaysOnTopController::toggle(const std::optional<FrontWindow>& frontWindow) {
    const auto beep = [this] {
        if (dependencies_.beep)
            dependencies_.beep();
    };
    if (!frontWindow) {
        explainWithoutWindows();
        return beep();
    }
    host::Accessibility& accessibility = windows_.accessibility;
    const host::RunningApplication* front = &frontWindow->application;
    const auto pid = std::int32_t(front->processIdentifier);
    const std::uint32_t windowID = frontWindow->windowID;
    const std::optional<host::AXElement> window = frontWindow->element;
    const std::optional<std::string>& listedTitle = frontWindow->listedTitle;

    // A pinned window skips the permission check below, so it can still be unpinned after a
    // permission was withdrawn.
    const bool isPinned =
        std::ranges::any_of(pins_, [&](const Pin& pin) { return pin.windowID == windowID; });
    if (!isPinned && !(windows_.permissions.accessibility() && windows_.permissions.screenRecording())) {
        beep();
        if (dependencies_.showToolsPage)
            dependencies_.showToolsPage();
        return;
    }

    std::vector<std::uint32_t> ids;
    for (const Pin& pin : pins_)
        ids.push_back(pin.windowID);
    // The rule sees a list of numbers and only gives a verdict; pins_ itself changes in unpin() or
    // in the push_back() below.
    switch (AlwaysOnTop::toggle(windowID, ids).toggle) {
    case AlwaysOnTop::Toggle::unpinned:
        unpin(windowID);
        return;
    case AlwaysOnTop::Toggle::full:
        return beep();
    case AlwaysOnTop::Toggle::pinned: {
        std::string title;
        // Presence decides, not content: an empty listed title is still the answer and leads to
        // the application's name below.
        if (listedTitle) {
            title = *listedTitle;
        } else {
            (void)accessibility.setMessagingTimeout(*window, messagingTimeout);
            const auto read = accessibility.copyAttributeValue(*window, "AXTitle");
            if (read) {
                // A successful read of another type leaves the title empty. The window list is
                // asked only when the read itself failed.
                if (const auto* text = std::get_if<std::string>(&*read))
                    title = *text;
            } else if (const auto listed = listedWindow(windows_.windowServer, windowID)) {
                // A desktop that tells only which window has the focus: the window list names it.
                if (const auto name = listed->find(WindowProperty::name); name != listed->end())
                    if (const auto* text = name->second.text())
                        title = *text;
            }
        }
        if (title.empty())
            title = front->localizedName;
        // Where the window manager keeps another application's window above the others itself,
        // the pin is the window, not a copy.
        if (windows_.windowServer.keepsWindowsAbove()) {
            // Asked before the pin is recorded, so a refusal leaves no entry in pins_ for a window
            // that isn't above the others.
            if (auto kept = windows_.windowServer.keepAbove(windowID, true); !kept) {
                windows_.log.error(host::LogCategory::alwaysOnTop, "pin: " + kept.text());
                return beep();
            }
            windows_.log.info(host::LogCategory::alwaysOnTop,
                              "window " + std::to_string(windowID) + " kept above by the window manager");
        }
        // The title is taken once, here; a window that renames itself later keeps the old title in
        // its pin.
        pins_.push_back(Pin{.windowID = windowID, .pid = pid, .element = *window, .title = std::move(title)});
        // Listeners run before update(), so mirror() may still be null for the new pin while they
        // handle this.
        emit pinsChanged();
        windows_.log.info(host::LogCategory::alwaysOnTop,
                          "pinned a window of " + front->bundleIdentifier.value_or("?"));
        // Makes the copy now instead of at the next activation. It may also drop the new pin at
        // once when the window list no longer holds the window, which emits pinsChanged a second
        // time.
        update();
        return;
    }
    }
}

// Writes to the log in each case but shows a notice only when the window list can't be read. The
// beep is left to toggle().
void AlwaysOnTopController::explainWithoutWindows() {
    // A window list, even an empty one, means windows can be found: nothing was in front that can
    // be pinned or unpinned. The log says which application was in front.
    if (windows_.windowServer.windowList(host::WindowServer::optionOnScreenOnly, 0)) {
        // Asked afresh, so the log names the application in front now, which may differ from the
        // one in front when the window was looked for.
        const auto front = windows_.workspace.frontmostApplication();
        if (!front)
            windows_.log.info(host::LogCategory::alwaysOnTop, "pin: no application in front");
        else if (front->processIdentifier == dependencies_.ownPid)
            windows_.log.info(host::LogCategory::alwaysOnTop, "pin: Corvella itself is in front");
        else
            windows_.log.error(host::LogCategory::alwaysOnTop,
                               "pin: no window of " + front->bundleIdentifier.value_or("?") + " (process " +
                                   std::to_string(front->processIdentifier) +
                                   ") was found in front to pin or unpin");
        return;
    }
    const Permissions& permissions = windows_.permissions;
    // A missing permission alone is not a desktop that forbids access: the user must also have no
    // way to grant it.
    const bool desktopForbids = !permissions.accessibility() && !permissions.userCanGrant();
    windows_.log.error(host::LogCategory::alwaysOnTop,
                       desktopForbids
                           ? "pin: this desktop lets no application reach other windows"
                           : "pin: no window manager lists this display's windows; nothing to pin");
    if (!dependencies_.showNotice)
        return;
    // Comes first, so that access waiting for a login is explained as such and not by either of
    // the two texts below.
    if (permissions.windowAccessWaitsForLogin())
        dependencies_.showNotice(Permissions::loginToFinishText());
    else
        dependencies_.showNotice(
            desktopForbids
                ? tr("Windows can't be pinned on this desktop: it doesn't let apps reach other apps' windows.")
                : tr("Windows can't be pinned: pinning needs a window manager, and none runs on this display."));
}

// Lets go in the order window manager, copy, pin. A window manager that refuses is only logged,
// and the pin is dropped all the same.
void AlwaysOnTopController::unpin(std::uint32_t windowID) {
    // Only a window that is really pinned is released; a stray number must not lower a window that
    // something else keeps above.
    if (windows_.windowServer.keepsWindowsAbove() &&
        std::ranges::any_of(pins_, [&](const Pin& pin) { return pin.windowID == windowID; }))
        if (auto released = windows_.windowServer.keepAbove(windowID, false); !released)
            windows_.log.info(host::LogCategory::alwaysOnTop, "unpin: " + released.text());
    if (const auto found = mirrors_.find(windowID); found != mirrors_.end()) {
        WindowMirror* mirror = found->second;
        // Taken out of the map before close(), so anything that close() sets off finds no copy for
        // this window.
        mirrors_.erase(found);
        mirror->close();
        // The copy may be the caller (its window went away): it goes once the call is over.
        mirror->deleteLater();
    }
    // The sizes are compared so that listeners hear only of a real change; the panel's section
    // rebuilds its rows on each signal.
    const std::size_t before = pins_.size();
    std::erase_if(pins_, [&](const Pin& pin) { return pin.windowID == windowID; });
    if (pins_.size() != before)
        emit pinsChanged();
    windows_.log.info(host::LogCategory::alwaysOnTop, "unpinned; " + std::to_string(pins_.size()) + " left");
}

// Used on the window manager route only. Reads the list once and compares it with the pins, where
// update() asks window by window on the copy route.
void AlwaysOnTopController::dropClosedWindows() {
    // An unreadable window list tells nothing about the windows: they are kept.
    const auto list = windows_.windowServer.windowList(0, 0); // every window
    const auto* windows = list ? list->array() : nullptr;
    if (!windows)
        return;
    // Numbers stay in 64 bits, so a listed number too large for a window number can't match a pin
    // by being cut short.
    std::set<std::int64_t> listed;
    for (const PropertyValue& window : *windows)
        if (const auto* description = window.dictionary())
            if (const auto id = integer(*description, WindowProperty::number))
                listed.insert(*id);
    // A window gone has nothing left for the window manager to let go.
    const std::size_t before = pins_.size();
    // With windows 11 and 12 pinned and a list of 11 and 30, only 12 goes.
    std::erase_if(pins_, [&](const Pin& pin) { return !listed.contains(pin.windowID); });
    if (pins_.size() == before)
        return;
    emit pinsChanged();
    windows_.log.info(host::LogCategory::alwaysOnTop,
                      "a pinned window closed; " + std::to_string(pins_.size()) + " left");
}

// Makes the copy at the first update() that needs it and gives the same one afterwards. The
// reference holds until the window is unpinned.
WindowMirror& AlwaysOnTopController::mirrorFor(const Pin& pin) {
    if (const auto found = mirrors_.find(pin.windowID); found != mirrors_.end())
        return *found->second;
    // The callbacks outlive the pin passed in, which belongs to a list local to update(), so they
    // capture plain values.
    const std::uint32_t windowID = pin.windowID;
    const std::int32_t pid = pin.pid;
    // The first callback brings the real window to the front. The second ends the pin and may run
    // from inside the copy itself, which is why unpin() deletes it later and not at once.
    auto* mirror = new WindowMirror(
        windowID, dependencies_.streams, lifetime_.guard([this, pid, windowID] {
            if (dependencies_.focusWindow)
                dependencies_.focusWindow(pid, windowID);
        }),
        lifetime_.guard([this, windowID] { unpin(windowID); }), this);
    mirrors_.emplace(windowID, mirror);
    return *mirror;
}

// Reads the state shared by all pins once (front application, focus, desktops, Stage Manager),
// then settles each pin on its own: drop it, show its copy, or hide the copy and decide on its
// stream. Nothing is remembered between passes, so it can be called at any time.
void AlwaysOnTopController::update() {
    if (pins_.empty())
        return;
    // Kept above by the window manager, pinned windows need no copies; one that closed is dropped.
    if (windows_.windowServer.keepsWindowsAbove()) {
        dropClosedWindows();
        return;
    }
    const auto front = windows_.workspace.frontmostApplication();
    const std::optional<std::int32_t> frontPid =
        front ? std::optional<std::int32_t>(std::int32_t(front->processIdentifier)) : std::nullopt;
    const std::vector<std::uint32_t> order =
        dependencies_.focusHistory.order ? dependencies_.focusHistory.order() : std::vector<std::uint32_t>();
    // Absent when there is no focus history, and then no window counts as focused below.
    const std::optional<std::uint32_t> focused =
        order.empty() ? std::nullopt : std::optional<std::uint32_t>(order.front());
    // Absent means the desktops are unknown, which is not the same as an empty set. Each display
    // adds its current desktop, so two displays showing 3 and 7 give the set 3, 7.
    std::optional<std::set<std::uint64_t>> shownDesktops;
    if (const auto displays = WindowManagerCalls::displaySpaces(windows_.windowServer);
        displays && !displays->empty()) {
        shownDesktops.emplace();
        for (const DisplaySpaces& display : *displays)
            shownDesktops->insert(display.current);
    }
    std::vector<std::uint32_t> ids;
    for (const Pin& pin : pins_)
        ids.push_back(pin.windowID);
    const auto pinnedDesktops = WindowManagerCalls::spaces(windows_.windowServer, ids);
    const bool stageManagerOn = windows_.stageManager.refresh();

    // unpin() in the loop erases from pins_, which would invalidate the iteration.
    const std::vector<Pin> pins = pins_;
    for (const Pin& pin : pins) {
        const auto listed = listedWindow(windows_.windowServer, pin.windowID);
        if (!listed) {
            unpin(pin.windowID);
            continue;
        }
        // A window can still be listed when its process is no longer known; the pin ends then too,
        // as the hidden state below has to come from the application.
        const auto application = windows_.workspace.application(pin.pid);
        if (!application) {
            unpin(pin.windowID);
            continue;
        }
        // Unknown counts as shown, so missing desktop data never hides a copy by itself. With
        // desktops 3 and 7 shown, a window on 5 is off them, and one on 5 and 7 is on them.
        bool onShownDesktop = true;
        if (shownDesktops && pinnedDesktops) {
            if (const auto entry = pinnedDesktops->find(pin.windowID); entry != pinnedDesktops->end())
                onShownDesktop = std::ranges::any_of(
                    entry->second, [&](std::uint64_t space) { return shownDesktops->contains(space); });
        }
        host::Accessibility& accessibility = windows_.accessibility;
        const auto minimizedRead = accessibility.copyAttributeValue(pin.element, "AXMinimized");
        // Without an accessibility tree (X11) the window list tells: a window on a shown desktop
        // that is not on screen is minimized.
        const bool noTree = !minimizedRead && minimizedRead.kind() == host::AXError::apiDisabled;
        // Stays false for any other failed read or a value that isn't a bool, so an unanswered
        // question doesn't hide the copy.
        bool minimized = false;
        if (noTree) {
            const auto found = listed->find(WindowProperty::isOnScreen);
            const bool* onScreen = found == listed->end() ? nullptr : found->second.boolean();
            // A window on another desktop is off screen too, so the desktop must be a shown one
            // before this means minimized. A missing flag counts as not minimized.
            minimized = onShownDesktop && onScreen && !*onScreen;
        } else if (minimizedRead) {
            if (const bool* value = std::get_if<bool>(&*minimizedRead))
                minimized = *value;
        }
        const bool shows = AlwaysOnTop::showsCopy(pin.windowID, pin.pid, frontPid, focused, application->hidden,
                                                  minimized, onShownDesktop);
        // Made even when the copy won't show, because its stream is settled below either way.
        WindowMirror& mirror = mirrorFor(pin);
        std::optional<WindowRect> frame;
        if (noTree) {
            frame = listedBounds(*listed);
        } else {
            const auto position = axValue<host::AXPoint>(accessibility, pin.element, "AXPosition");
            const auto size = axValue<host::AXSize>(accessibility, pin.element, "AXSize");
            // Position and size are separate reads; if either is missing there is no frame.
            if (position && size)
                frame = WindowRect{position->x, position->y, size->width, size->height};
        }
        // Another application may report anything: a frame with a number that is not finite is none.
        if (frame && !isFinite(*frame))
            frame.reset();
        // A copy that should show but has no usable frame is hidden, as there is no place to put
        // it.
        if (shows && frame) {
            mirror.show(*frame);
            continue;
        }
        mirror.hide();
        // A hidden copy goes on streaming only while its window is the focused one of the front
        // application and Stage Manager is on. For window 42 of process 501, with 501 in front and
        // a history of 42, 17, it streams; with 17 first it stops.
        const bool keepsStreaming = !order.empty() && frontPid && *frontPid == pin.pid &&
                                    focused == pin.windowID && stageManagerOn;
        // Without a frame the copy's present size is passed on, so a failed read doesn't change
        // the size of the stream.
        mirror.setStreaming(keepsStreaming, frame ? WindowSize{frame->width, frame->height} : mirror.size());
    }
}

} // namespace corvella
