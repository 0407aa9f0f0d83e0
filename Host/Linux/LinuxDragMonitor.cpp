/*
 * Follows the left mouse button and drags of other programs on an X11 display, and gives the
 * pointer and screens in desktop points. connection() opens a display connection on first use and
 * keeps the outcome, which the public methods then share. Its socket notifier runs readEvents(),
 * which passes each event to handle(): raw button and motion events go to the observers, and a new
 * owner of the drag selection raises changeCount and starts a request for the offered types. The
 * answer arrives later as another event, so types stays empty in between. Geometry comes from the
 * toolkit or from the X server, depending on ownGeometry.
 */
#include "Host/Linux/LinuxDragMonitor.h"

#include "Host/Linux/LinuxX11Session.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>

#include <array>
#include <map>

namespace corvella::host {

namespace {

// The largest list of types read from a drag's owner, in 32-bit units.
constexpr long maximumTypes = 1024;

// A connection of the drag watch's own to `name`, else to the display of this X11 session.
Display* openDisplay(const std::optional<std::string>& name) {
    if (name)
        return XOpenDisplay(name->c_str());
    // A Wayland compositor tells no other program about the pointer or the drag.
    if (!isX11Session())
        return nullptr;
    return XOpenDisplay(x11DisplayName()->c_str());
}

// An owner that vanished or sent nonsense must not end the program: X errors during the few calls
// that can meet one are noted and dropped.
bool requestFailed = false;
int noteError(Display*, XErrorEvent*) {
    requestFailed = true;
    return 0;
}

// The toolkit's screens in y-up desktop points, the primary screen first.
std::vector<DropZoneScreen> toolkitScreens(double height) {
    std::vector<DropZoneScreen> result;
    QList<QScreen*> all = QGuiApplication::screens();
    // removeOne takes the primary out of its place so that prepending it does not list it twice.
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

// The lower edge of the primary screen, used to flip y: a screen at y 200 with height 1080 gives
// 1280. Without a screen it is 0.
double toolkitDesktopHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

} // namespace

// Everything tied to one open display. It owns the display, so dropping a half-built one in
// connection() also closes it.
struct LinuxDragMonitor::Connection {
    Display* display = nullptr;
    Window root = 0;
    // An unmapped window of our own that receives the answers about the drag's types.
    Window requestor = 0;
    // Generic events carry this number to tell which extension sent them; XFixes events are told
    // by their offset from fixesEventBase.
    int inputOpcode = 0;
    int fixesEventBase = 0;
    Atom xdndSelection = 0;
    Atom targets = 0;
    Atom typesProperty = 0;
    // The pointer and the screens from the X server, not the toolkit (it shows elsewhere).
    bool ownGeometry = false;
    // Also the context object of the call queued in drainLater(), which Qt discards when the
    // notifier is destroyed.
    std::unique_ptr<QSocketNotifier> notifier;

    // Keyed by numbers that only count up, so ending an old subscription cannot remove a newer
    // observer.
    std::map<int, std::function<void(const GlobalMouseEvent&)>> observers;
    int nextObserver = 0;
    // The physical button that acts as the left one, read when watching starts.
    int leftButton = 1;
    bool leftDown = false;

    // Counts each change of the selection's owner, including the owner giving it up.
    std::int64_t changeCount = 0;
    std::vector<std::string> types;
    // Server times are milliseconds in 32 bits; they wrap after 49 days.
    unsigned long lastServerTime = 0;
    std::int64_t serverTimeWraps = 0;
    bool reading = false;
    bool drainPosted = false;

    ~Connection() {
        // The notifier goes first because it watches the socket that XCloseDisplay closes.
        notifier.reset();
        if (display) {
            if (requestor)
                XDestroyWindow(display, requestor);
            XCloseDisplay(display);
        }
    }

    // Turns a server time into seconds that keep rising past the wrap. From 4294967000 to 500 the
    // drop exceeds half the range, so one wrap is counted and the result is 4294967.796. A small
    // step back, such as 1000 to 990, is not taken for a wrap.
    double seconds(unsigned long serverTime) {
        if (serverTime < lastServerTime && lastServerTime - serverTime > 0x80000000UL)
            ++serverTimeWraps;
        lastServerTime = serverTime;
        return static_cast<double>(serverTimeWraps * 0x100000000LL + static_cast<std::int64_t>(serverTime)) /
               1000.0;
    }

    // Starts or stops the raw events. With on false the mask stays all zero, which deselects them.
    void selectButtonEvents(bool on) {
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
        if (on) {
            XISetMask(bits.data(), XI_RawButtonPress);
            XISetMask(bits.data(), XI_RawButtonRelease);
            XISetMask(bits.data(), XI_RawMotion);
            std::array<unsigned char, 256> map{};
            const int count = XGetPointerMapping(display, map.data(), static_cast<int>(map.size()));
            leftButton = 1;
            for (int physical = 1; physical <= count; ++physical) {
                // Raw events carry the physical button, so the mapping is searched for the one
                // acting as button 1. A left-handed mapping of 3, 2, 1 gives physical button 3.
                if (map[static_cast<std::size_t>(physical - 1)] == 1) {
                    leftButton = physical;
                    break;
                }
            }
        }
        XIEventMask mask;
        // Master devices only, so that a movement is not also reported for the physical device
        // behind it.
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = static_cast<int>(bits.size());
        mask.mask = bits.data();
        XISelectEvents(display, root, &mask, 1);
        XFlush(display);
        // A press or release may have passed unseen while nothing was selected, so a drag counts
        // only from a press seen after this.
        leftDown = false;
    }

    void send(GlobalMouseEvent::Type type, double timestamp) {
        // Observers may end their own or others' watching: they run from a copy.
        const auto now = observers;
        for (const auto& [id, observer] : now) {
            // Skips an observer that an earlier one ended during this round. One added meanwhile
            // first hears the next event.
            if (observers.count(id))
                observer({type, timestamp});
        }
    }

    // Reads the owner's answer from the requestor window and turns its atoms into names. A refused
    // request has no property and leaves types empty, as handle() cleared it.
    void readTypes(const XSelectionEvent& event) {
        if (event.property == None)
            return;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display, requestor, event.property, 0, maximumTypes, True,
                                              AnyPropertyType, &actualType, &format, &count, &remaining, &data);
        if (status != Success || !data)
            return;
        std::vector<Atom> atoms;
        // Owners may label the list as ATOM or as TARGETS, so both are accepted.
        if (format == 32 && (actualType == XA_ATOM || actualType == targets)) {
            // Xlib hands out format 32 data as an array of long, which is 8 bytes each on 64-bit
            // Linux; reading it as 32-bit values would give wrong atoms.
            const auto* values = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (values[i] != None)
                    atoms.push_back(static_cast<Atom>(values[i]));
        }
        XFree(data);
        std::vector<std::string> names;
        // Errors of earlier requests are delivered to the previous handler first. The second XSync
        // likewise collects those of the name lookups before that handler returns.
        XSync(display, False);
        requestFailed = false;
        const auto previous = XSetErrorHandler(noteError);
        for (const Atom atom : atoms) {
            // One at a time, so that a stray number costs only its own name.
            if (char* name = XGetAtomName(display, atom)) {
                names.emplace_back(name);
                XFree(name);
            }
        }
        XSync(display, False);
        XSetErrorHandler(previous);
        types = std::move(names);
    }

    void handle(XEvent& event) {
        if (event.type == GenericEvent && event.xcookie.extension == inputOpcode) {
            // Fetches the event's separate data, which every path past this point releases with
            // XFreeEventData.
            if (!XGetEventData(display, &event.xcookie))
                return;
            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
            switch (event.xcookie.evtype) {
            case XI_RawButtonPress:
                if (raw->detail == leftButton) {
                    leftDown = true;
                    send(GlobalMouseEvent::Type::leftDown, seconds(raw->time));
                }
                break;
            case XI_RawButtonRelease:
                // A release without a press seen before it is dropped, so leftUp always follows a
                // leftDown.
                if (raw->detail == leftButton && leftDown) {
                    leftDown = false;
                    send(GlobalMouseEvent::Type::leftUp, seconds(raw->time));
                }
                break;
            case XI_RawMotion:
                if (leftDown)
                    send(GlobalMouseEvent::Type::leftDragged, seconds(raw->time));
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
            // The owner names the types of what it offers; its answer arrives as a SelectionNotify.
            if (change.owner != None) {
                // Clears what an earlier answer left behind: the read in readTypes() deletes the
                // property only when it reached the end of the list.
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
        }
    }

    void readEvents() {
        // Observers and round trips run inside this loop. A nested call returns at once, and the
        // outer loop picks up whatever was queued meanwhile.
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
        // A running readEvents() drains the queue anyway, and one posted call is enough.
        // QueuedAlready looks only at events already in memory and does not touch the socket.
        if (reading || drainPosted || XEventsQueued(display, QueuedAlready) == 0)
            return;
        drainPosted = true;
        // Queued, so that observers are not called from within a plain query such as
        // pointerLocation().
        QMetaObject::invokeMethod(
            notifier.get(),
            [this] {
                drainPosted = false;
                readEvents();
            },
            Qt::QueuedConnection);
    }
};

LinuxDragMonitor::LinuxDragMonitor(std::optional<std::string> displayName)
    : displayName_(std::move(displayName)), openedAhead_([](Display* display) { XCloseDisplay(display); }) {}

LinuxDragMonitor::~LinuxDragMonitor() = default;

std::function<void()> LinuxDragMonitor::openAhead() {
    // After connection() has made its one attempt there is nothing left to open, so the task does
    // nothing. Otherwise the task works on a copy of the name.
    if (triedToOpen_)
        return [] {};
    return openedAhead_.prepare([name = displayName_] { return openDisplay(name); });
}

// Tries once and remembers the outcome: after a failure each later call returns null without
// another attempt.
LinuxDragMonitor::Connection* LinuxDragMonitor::connection() const {
    if (triedToOpen_)
        return connection_.get();
    triedToOpen_ = true;
    if (!displayName_ && !isX11Session())
        return nullptr;
    const std::optional<Display*> ahead = openedAhead_.take();
    // An attempt made ahead counts even when it yielded a null display; it is not repeated here.
    Display* display = ahead ? *ahead : openDisplay(displayName_);
    if (!display)
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = display;
    connection->root = DefaultRootWindow(display);

    int event = 0;
    int error = 0;
    // Goes in as the version this client supports and comes back as the one the server agreed to.
    int major = 2;
    int minor = 2;
    // Raw events reach every client that asks only from version 2.1 on.
    if (!XQueryExtension(display, "XInputExtension", &connection->inputOpcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return nullptr;
    if (!XFixesQueryExtension(display, &connection->fixesEventBase, &error))
        return nullptr;
    int fixesMajor = 0;
    int fixesMinor = 0;
    // The numbers are not used, but the XFixes protocol wants the version exchanged before its
    // other requests.
    XFixesQueryVersion(display, &fixesMajor, &fixesMinor);

    XSetWindowAttributes attributes{};
    connection->requestor = XCreateWindow(display, connection->root, -10, -10, 1, 1, 0, 0, InputOnly,
                                          CopyFromParent, 0, &attributes);
    connection->xdndSelection = XInternAtom(display, "XdndSelection", False);
    connection->targets = XInternAtom(display, "TARGETS", False);
    connection->typesProperty = XInternAtom(display, "CORVELLA_DRAG_TYPES", False);
    XFixesSelectSelectionInput(display, connection->requestor, connection->xdndSelection,
                               XFixesSetSelectionOwnerNotifyMask);
    XFlush(display);

    // The toolkit knows the screens' work areas and scale, when it shows on this same display.
    connection->ownGeometry = displayName_.has_value() || QGuiApplication::platformName() != QLatin1String("xcb");
    connection->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    // The plain pointer stays valid when ownership moves to connection_, since the object itself
    // stays put. The notifier belongs to it and cannot outlive it.
    Connection* raw = connection.get();
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, [raw] { raw->readEvents(); });
    connection_ = std::move(connection);
    return connection_.get();
}

bool LinuxDragMonitor::isAvailable() const {
    return connection() != nullptr;
}

// The first observer switches the raw events on and the last to leave switches them off. Without a
// connection the subscription is empty. It holds a plain pointer to the connection, so it must end
// before the monitor does.
Subscription LinuxDragMonitor::monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) {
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

// Selection changes are followed from the opening of the connection on, with or without mouse
// observers. Without a connection it is 0.
std::int64_t LinuxDragMonitor::dragChangeCount() const {
    Connection* connection = this->connection();
    return connection ? connection->changeCount : 0;
}

std::vector<std::string> LinuxDragMonitor::dragTypes() const {
    Connection* connection = this->connection();
    return connection ? connection->types : std::vector<std::string>{};
}

// Must come from the same source as the pointer and screens, because it is the height their y
// values are flipped against.
double LinuxDragMonitor::desktopHeight() const {
    Connection* connection = this->connection();
    if (connection && connection->ownGeometry)
        return DisplayHeight(connection->display, DefaultScreen(connection->display));
    return toolkitDesktopHeight();
}

DropZonePoint LinuxDragMonitor::pointerLocation() const {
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
        // XQueryPointer waits for a reply and may have read events along with it.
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
        // The X server's default screen as one entry; no work area is read here, so the visible
        // frame equals the whole.
        DropZoneScreen entry;
        entry.frame = whole;
        entry.visibleFrame = whole;
        return {entry};
    }
    return toolkitScreens(toolkitDesktopHeight());
}

} // namespace corvella::host
