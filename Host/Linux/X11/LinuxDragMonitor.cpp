#include "Host/Linux/X11/LinuxDragMonitor.h"

#include "Host/Lifetime.h"
#include "Host/Linux/LinuxMainQueue.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/X11/LinuxX11Session.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>

#include <array>
#include <chrono>
#include <map>

namespace corvella::host {

namespace {

// The largest list of types read from a drag's owner, in 32-bit units.
constexpr long maximumTypes = 1024;
// The side of the drop target shown under the pointer to hear a drag's types, in pixels.
constexpr int probeSize = 48;
// The XDND version the probe speaks.
constexpr long xdndVersion = 5;
// How often the pointer is looked at while the button is held, in milliseconds: a pointer that
// moves by absolute positions (a tablet, a touch screen, a virtual machine's pointer) may move
// without the raw motion a mouse sends.
constexpr int pointerFollowMilliseconds = 10;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A connection of the drag watch's own to `name`, else to the display of this X11 session.
XlibDisplay openDisplay(const std::optional<std::string>& name) {
    // A Wayland compositor tells no other program about the pointer or the drag.
    if (!name && !isX11Session())
        return {};
    return openXlibDisplay(name);
}

// The toolkit's screens in y-up desktop points, the primary screen first.
std::vector<DropZoneScreen> toolkitScreens(double height) {
    std::vector<DropZoneScreen> result;
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && all.removeOne(primary))
        all.prepend(primary);
    for (const QScreen* screen : all) {
        const QRect frame = screen->geometry();
        const QRect visible = screen->availableGeometry();
        DropZoneScreen entry;
        entry.frame = DesktopCoordinates::fromTopLeft(frame.x(), frame.y(), frame.width(), frame.height(), height);
        entry.visibleFrame =
            DesktopCoordinates::fromTopLeft(visible.x(), visible.y(), visible.width(), visible.height(), height);
        // No screen here has a camera housing in its top edge.
        result.push_back(entry);
    }
    return result;
}

double toolkitDesktopHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

} // namespace

struct LinuxDragMonitor::Connection {
    explicit Connection(XlibDisplay handle) : opened(std::move(handle)), display(opened.get()) {}

    // Closed last, after everything made on it.
    XlibDisplay opened;
    Display* const display;
    Window root = 0;
    // An unmapped window of our own that receives the answers about the drag's types.
    Window requestor = 0;
    // A small drop target of our own, shown under the pointer for a moment when the drag's owner
    // tells its types neither in XdndTypeList nor in answer to TARGETS: the source then names them
    // in the XdndEnter message it sends to the target under the pointer, as to every target.
    Window probe = 0;
    bool probeShown = false;
    // The window that owns the drag data now; its XdndTypeList property is watched.
    Window owner = None;
    int inputOpcode = 0;
    int fixesEventBase = 0;
    Atom xdndSelection = 0;
    Atom targets = 0;
    Atom typesProperty = 0;
    Atom typeList = 0;
    Atom xdndAware = 0;
    Atom xdndEnter = 0;
    Atom xdndPosition = 0;
    Atom xdndStatus = 0;
    Atom xdndDrop = 0;
    Atom xdndFinished = 0;
    // The pointer and the screens from the X server, not the toolkit (it shows elsewhere).
    bool ownGeometry = false;
    std::unique_ptr<QSocketNotifier> notifier;

    std::map<int, std::function<void(const GlobalMouseEvent&)>> observers;
    int nextObserver = 0;
    // The physical button that acts as the left one, read when watching starts.
    int leftButton = 1;
    bool leftDown = false;
    // The server speaks XI 2.2: touches are told as raw touch events, and the first touch of a
    // touch screen stands for the left button (its emulated pointer sends no raw button events).
    bool touchEvents = false;
    std::optional<unsigned int> leftTouch;
    // While the button is held the pointer is followed by its position (`followPointer`), for
    // the moves no raw motion tells; the last position seen, and whether raw motion told of a move
    // since the last look.
    std::unique_ptr<QTimer> pointerFollow;
    std::optional<std::pair<int, int>> lastPointer;
    bool rawMotionSinceLook = false;
    // The server's time less this machine's steady clock at the last event, so that a move seen by
    // looking gets a time on the server's scale.
    std::optional<double> serverClockOffset;
    double lastTimestamp = 0;

    std::int64_t changeCount = 0;
    std::vector<std::string> types;
    // Server times are milliseconds in 32 bits; they wrap after 49 days.
    unsigned long lastServerTime = 0;
    std::int64_t serverTimeWraps = 0;
    bool reading = false;
    bool drainPosted = false;
    // Where the events a round trip read ahead are drained: the main thread's queue (the
    // toolkit's loop, as the host's own is).
    LinuxMainQueue mainQueue;
    Lifetime lifetime;

    ~Connection() {
        pointerFollow.reset();
        notifier.reset();
        if (requestor)
            XDestroyWindow(display, requestor);
        if (probe)
            XDestroyWindow(display, probe);
    }

    double seconds(unsigned long serverTime) {
        if (serverTime < lastServerTime && lastServerTime - serverTime > 0x80000000UL)
            ++serverTimeWraps;
        lastServerTime = serverTime;
        const double time =
            static_cast<double>(serverTimeWraps * 0x100000000LL + static_cast<std::int64_t>(serverTime)) / 1000.0;
        serverClockOffset = time - steadySeconds();
        return time;
    }

    // The time of a move seen by looking, on the server's scale, never before the last one told.
    double lookedTime() const {
        const double time = steadySeconds() + serverClockOffset.value_or(0);
        return std::max(time, lastTimestamp);
    }

    std::optional<std::pair<int, int>> queryPointer() {
        Window rootReturn = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask))
            return std::nullopt;
        return std::pair{x, y};
    }

    void pressed(double timestamp) {
        leftDown = true;
        lastPointer = queryPointer();
        rawMotionSinceLook = false;
        if (!pointerFollow) {
            pointerFollow = std::make_unique<QTimer>();
            pointerFollow->setInterval(pointerFollowMilliseconds);
            QObject::connect(pointerFollow.get(), &QTimer::timeout, [this] { followPointer(); });
        }
        pointerFollow->start();
        send(GlobalMouseEvent::Type::leftDown, timestamp);
    }

    void released(double timestamp) {
        leftDown = false;
        leftTouch.reset();
        if (pointerFollow)
            pointerFollow->stop();
        hideProbe();
        send(GlobalMouseEvent::Type::leftUp, timestamp);
    }

    // A look at the pointer while the button is held: a move that no raw motion told of is told
    // as a drag. Moves raw motion told of are told once, by it.
    void followPointer() {
        if (!leftDown)
            return;
        const auto now = queryPointer();
        const bool moved = now && now != lastPointer;
        lastPointer = now;
        if (moved && !rawMotionSinceLook)
            send(GlobalMouseEvent::Type::leftDragged, lookedTime());
        rawMotionSinceLook = false;
        drainLater();
    }

    void selectButtonEvents(bool on) {
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
        if (on) {
            XISetMask(bits.data(), XI_RawButtonPress);
            XISetMask(bits.data(), XI_RawButtonRelease);
            XISetMask(bits.data(), XI_RawMotion);
            if (touchEvents) {
                XISetMask(bits.data(), XI_RawTouchBegin);
                XISetMask(bits.data(), XI_RawTouchEnd);
            }
            std::array<unsigned char, 256> map{};
            const int count = XGetPointerMapping(display, map.data(), static_cast<int>(map.size()));
            leftButton = 1;
            for (int physical = 1; physical <= count; ++physical) {
                if (map[static_cast<std::size_t>(physical - 1)] == 1) {
                    leftButton = physical;
                    break;
                }
            }
        }
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = static_cast<int>(bits.size());
        mask.mask = bits.data();
        XISelectEvents(display, root, &mask, 1);
        XFlush(display);
        leftDown = false;
        leftTouch.reset();
        if (pointerFollow)
            pointerFollow->stop();
    }

    void send(GlobalMouseEvent::Type type, double timestamp) {
        lastTimestamp = std::max(lastTimestamp, timestamp);
        // Observers may end their own or others' watching: they run from a copy.
        const auto now = observers;
        for (const auto& [id, observer] : now) {
            if (observers.count(id))
                observer({type, timestamp});
        }
    }

    // The names of `atoms`, one at a time, so that a stray number costs only its own name.
    std::vector<std::string> namesOf(const std::vector<Atom>& atoms) {
        std::vector<std::string> names;
        // An owner that vanished or sent nonsense must not end the program.
        const X11ErrorTrap trap(display);
        for (const Atom atom : atoms) {
            if (atom == None)
                continue;
            if (char* name = XGetAtomName(display, atom)) {
                names.emplace_back(name);
                XFree(name);
            }
        }
        return names;
    }

    // A list of atoms in `property` of `window`; absent when there is none (or the window is gone).
    std::optional<std::vector<Atom>> atomList(Window window, Atom property, bool remove) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        X11ErrorTrap trap(display);
        const int status =
            XGetWindowProperty(display, window, property, 0, maximumTypes, remove ? True : False,
                               AnyPropertyType, &actualType, &format, &count, &remaining, &data);
        if (trap.caught() || status != Success || !data) {
            if (data)
                XFree(data);
            return std::nullopt;
        }
        std::optional<std::vector<Atom>> atoms;
        if (format == 32 && (actualType == XA_ATOM || actualType == targets)) {
            atoms.emplace();
            const auto* values = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (values[i] != None)
                    atoms->push_back(static_cast<Atom>(values[i]));
        }
        XFree(data);
        return atoms;
    }

    void learnTypes(const std::vector<Atom>& atoms) {
        types = namesOf(atoms);
        if (!types.empty())
            hideProbe();
    }

    // The answer to our TARGETS request. An owner that refuses it (Qt's does) still names its
    // types to the drop target under the pointer.
    void readTypes(const XSelectionEvent& event) {
        if (!types.empty())
            return;
        std::optional<std::vector<Atom>> atoms;
        if (event.property != None)
            atoms = atomList(requestor, event.property, true);
        if (atoms && !atoms->empty())
            learnTypes(*atoms);
        else
            showProbe();
    }

    // The source's own list, which XDND sources set on their window when they offer more than
    // three types.
    bool readTypeList(Window window) {
        const std::optional<std::vector<Atom>> atoms = atomList(window, typeList, false);
        if (!atoms || atoms->empty())
            return false;
        learnTypes(*atoms);
        return !types.empty();
    }

    void watchOwner(Window window) {
        const X11ErrorTrap trap(display);
        if (owner != None)
            XSelectInput(display, owner, NoEventMask);
        owner = window;
        if (owner != None)
            XSelectInput(display, owner, PropertyChangeMask);
    }

    void showProbe() {
        if (probeShown || !leftDown || owner == None)
            return;
        Window rootReturn = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
        XMoveWindow(display, probe, x - probeSize / 2, y - probeSize / 2);
        XMapRaised(display, probe);
        XFlush(display);
        probeShown = true;
    }

    void hideProbe() {
        if (!probeShown)
            return;
        XUnmapWindow(display, probe);
        XFlush(display);
        probeShown = false;
    }

    void sendToSource(Window source, Atom type, long accept) {
        XEvent reply{};
        reply.xclient.type = ClientMessage;
        reply.xclient.display = display;
        reply.xclient.window = source;
        reply.xclient.message_type = type;
        reply.xclient.format = 32;
        reply.xclient.data.l[0] = static_cast<long>(probe);
        reply.xclient.data.l[1] = accept;
        const X11ErrorTrap trap(display);
        XSendEvent(display, source, False, NoEventMask, &reply);
    }

    // The XDND messages the probe receives as a drop target that takes nothing.
    void handleDropMessage(const XClientMessageEvent& message) {
        const auto source = static_cast<Window>(message.data.l[0]);
        if (message.message_type == xdndEnter) {
            if (source == owner && types.empty()) {
                // Bit 0: more than three types, listed in the source's XdndTypeList; else up to
                // three come inline.
                if (!((message.data.l[1] & 1) && readTypeList(source))) {
                    std::vector<Atom> inline_;
                    for (int i = 2; i <= 4; ++i)
                        inline_.push_back(static_cast<Atom>(message.data.l[i]));
                    learnTypes(inline_);
                }
            }
            hideProbe();
        } else if (message.message_type == xdndPosition) {
            // Nothing is taken here; with an empty rectangle the source asks again at the next move.
            sendToSource(source, xdndStatus, 0);
        } else if (message.message_type == xdndDrop) {
            // Released over the probe: the drop is refused at once, so the source ends its drag.
            sendToSource(source, xdndFinished, 0);
            hideProbe();
        }
    }

    void handle(XEvent& event) {
        if (event.type == GenericEvent && event.xcookie.extension == inputOpcode) {
            if (!XGetEventData(display, &event.xcookie))
                return;
            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
            switch (event.xcookie.evtype) {
            case XI_RawButtonPress:
                if (raw->detail == leftButton && !leftTouch)
                    pressed(seconds(raw->time));
                break;
            case XI_RawButtonRelease:
                if (raw->detail == leftButton && leftDown && !leftTouch)
                    released(seconds(raw->time));
                break;
            case XI_RawTouchBegin:
                if (!leftDown) {
                    leftTouch = static_cast<unsigned int>(raw->detail);
                    pressed(seconds(raw->time));
                }
                break;
            case XI_RawTouchEnd:
                if (leftTouch && *leftTouch == static_cast<unsigned int>(raw->detail))
                    released(seconds(raw->time));
                break;
            case XI_RawMotion:
                if (leftDown) {
                    rawMotionSinceLook = true;
                    send(GlobalMouseEvent::Type::leftDragged, seconds(raw->time));
                }
                break;
            default:
                break;
            }
            XFreeEventData(display, &event.xcookie);
            return;
        }
        if (event.type == fixesEventBase + XFixesSelectionNotify) {
            const auto& change = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            if (change.selection != xdndSelection)
                return;
            ++changeCount;
            types.clear();
            hideProbe();
            watchOwner(change.owner);
            // The types come from the owner's XdndTypeList, which may also be set a moment later;
            // else from its answer to TARGETS, which arrives as a SelectionNotify.
            if (change.owner != None && !readTypeList(change.owner)) {
                XDeleteProperty(display, requestor, typesProperty);
                XConvertSelection(display, xdndSelection, targets, typesProperty, requestor,
                                  change.selection_timestamp);
                XFlush(display);
            }
            return;
        }
        if (event.type == SelectionNotify && event.xselection.requestor == requestor &&
            event.xselection.selection == xdndSelection) {
            readTypes(event.xselection);
            return;
        }
        if (event.type == PropertyNotify && event.xproperty.window == owner && owner != None &&
            event.xproperty.atom == typeList && event.xproperty.state == PropertyNewValue) {
            readTypeList(owner);
            return;
        }
        if (event.type == ClientMessage && event.xclient.window == probe && event.xclient.format == 32)
            handleDropMessage(event.xclient);
    }

    void readEvents() {
        if (reading)
            return;
        reading = true;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        reading = false;
    }

    // A round trip may have read events into the queue without waking the socket notifier.
    void drainLater() {
        if (reading || drainPosted || XEventsQueued(display, QueuedAlready) == 0)
            return;
        drainPosted = true;
        lifetime.handle().post(mainQueue, [this] {
            drainPosted = false;
            readEvents();
        });
    }
};

LinuxDragMonitor::LinuxDragMonitor(std::optional<std::string> displayName, GnomeShellWindows shell)
    : displayName_(std::move(displayName)), shell_(shell) {}

LinuxDragMonitor::~LinuxDragMonitor() = default;

std::function<void()> LinuxDragMonitor::openAhead() {
    if (triedToOpen_)
        return [] {};
    return openedAhead_.prepare([name = displayName_] { return openDisplay(name); });
}

LinuxDragMonitor::Connection* LinuxDragMonitor::connection() const {
    if (triedToOpen_)
        return connection_.get();
    triedToOpen_ = true;
    if (!displayName_ && !isX11Session())
        return nullptr;
    std::optional<XlibDisplay> ahead = openedAhead_.take();
    XlibDisplay opened = ahead ? std::move(*ahead) : openDisplay(displayName_);
    if (!opened)
        return nullptr;
    auto connection = std::make_unique<Connection>(std::move(opened));
    Display* display = connection->display;
    connection->root = DefaultRootWindow(display);

    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    // Raw events reach every client that asks only from version 2.1 on.
    if (!XQueryExtension(display, "XInputExtension", &connection->inputOpcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return nullptr;
    connection->touchEvents = major > 2 || minor >= 2;
    if (!XFixesQueryExtension(display, &connection->fixesEventBase, &error))
        return nullptr;
    int fixesMajor = 0;
    int fixesMinor = 0;
    XFixesQueryVersion(display, &fixesMajor, &fixesMinor);

    XSetWindowAttributes attributes{};
    connection->requestor = XCreateWindow(display, connection->root, -10, -10, 1, 1, 0, 0, InputOnly,
                                          CopyFromParent, 0, &attributes);
    connection->xdndSelection = XInternAtom(display, "XdndSelection", False);
    connection->targets = XInternAtom(display, "TARGETS", False);
    connection->typesProperty = XInternAtom(display, "CORVELLA_DRAG_TYPES", False);
    connection->typeList = XInternAtom(display, "XdndTypeList", False);
    connection->xdndAware = XInternAtom(display, "XdndAware", False);
    connection->xdndEnter = XInternAtom(display, "XdndEnter", False);
    connection->xdndPosition = XInternAtom(display, "XdndPosition", False);
    connection->xdndStatus = XInternAtom(display, "XdndStatus", False);
    connection->xdndDrop = XInternAtom(display, "XdndDrop", False);
    connection->xdndFinished = XInternAtom(display, "XdndFinished", False);
    // An input-only window that draws nothing; the window manager leaves it alone.
    XSetWindowAttributes probeAttributes{};
    probeAttributes.override_redirect = True;
    connection->probe = XCreateWindow(display, connection->root, -probeSize, -probeSize, probeSize, probeSize,
                                      0, 0, InputOnly, CopyFromParent, CWOverrideRedirect, &probeAttributes);
    const long version = xdndVersion;
    XChangeProperty(display, connection->probe, connection->xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XFixesSelectSelectionInput(display, connection->requestor, connection->xdndSelection,
                               XFixesSetSelectionOwnerNotifyMask);
    XFlush(display);

    // The toolkit knows the screens' work areas and scale, when it shows on this same display.
    connection->ownGeometry = displayName_.has_value() || QGuiApplication::platformName() != QLatin1String("xcb");
    connection->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    Connection* raw = connection.get();
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, [raw] { raw->readEvents(); });
    connection_ = std::move(connection);
    return connection_.get();
}

GnomeShellDrags* LinuxDragMonitor::shellDrags() const {
    if (displayName_)
        return nullptr;
    GnomeShellWindowTools* tools = shell_.active();
    if (!tools)
        return nullptr;
    if (!shellDrags_)
        shellDrags_ = std::make_unique<GnomeShellDrags>(*tools);
    return shellDrags_.get();
}

bool LinuxDragMonitor::isAvailable() const {
    return shellDrags() != nullptr || connection() != nullptr;
}

Subscription LinuxDragMonitor::monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) {
    if (GnomeShellDrags* drags = shellDrags())
        return drags->monitorLeftMouse(std::move(observer));
    Connection* connection = this->connection();
    if (!connection)
        return {};
    const int id = connection->nextObserver++;
    if (connection->observers.empty())
        connection->selectButtonEvents(true);
    connection->observers.emplace(id, std::move(observer));
    return Subscription([connection, id] {
        connection->observers.erase(id);
        // Nothing is read from the server while no one watches.
        if (connection->observers.empty())
            connection->selectButtonEvents(false);
    });
}

std::int64_t LinuxDragMonitor::dragChangeCount() const {
    if (GnomeShellDrags* drags = shellDrags())
        return drags->dragChangeCount();
    Connection* connection = this->connection();
    return connection ? connection->changeCount : 0;
}

std::vector<std::string> LinuxDragMonitor::dragTypes() const {
    if (GnomeShellDrags* drags = shellDrags())
        return drags->dragTypes();
    Connection* connection = this->connection();
    return connection ? connection->types : std::vector<std::string>{};
}

double LinuxDragMonitor::desktopHeight() const {
    Connection* connection = this->connection();
    if (connection && connection->ownGeometry)
        return DisplayHeight(connection->display, DefaultScreen(connection->display));
    return toolkitDesktopHeight();
}

DropZonePoint LinuxDragMonitor::pointerLocation() const {
    if (GnomeShellDrags* drags = shellDrags())
        if (const auto pointer = drags->dragPointer())
            return DesktopCoordinates::pointerFromPixel(pointer->first, pointer->second, desktopHeight());
    Connection* connection = this->connection();
    if (connection && connection->ownGeometry) {
        Window rootReturn = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(connection->display, connection->root, &rootReturn, &child, &rootX, &rootY, &windowX,
                      &windowY, &mask);
        connection->drainLater();
        return DesktopCoordinates::pointerFromPixel(rootX, rootY, desktopHeight());
    }
    const QPoint p = QCursor::pos();
    return DesktopCoordinates::pointerFromPixel(p.x(), p.y(), desktopHeight());
}

std::vector<DropZoneScreen> LinuxDragMonitor::screens() const {
    Connection* connection = this->connection();
    if (connection && connection->ownGeometry) {
        const int screen = DefaultScreen(connection->display);
        const DropZoneRect whole{0, 0, static_cast<double>(DisplayWidth(connection->display, screen)),
                                 static_cast<double>(DisplayHeight(connection->display, screen))};
        DropZoneScreen entry;
        entry.frame = whole;
        entry.visibleFrame = whole;
        return {entry};
    }
    return toolkitScreens(toolkitDesktopHeight());
}

} // namespace corvella::host
