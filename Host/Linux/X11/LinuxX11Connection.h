#pragma once

#include "Host/Subscription.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace corvella::host {

// A reply of the X server, freed as xcb asks of the one who asked for it.
struct XcbFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using XcbReply = std::unique_ptr<T, XcbFree>;

// The program's one connection to the X display of this session, shared by the X11 bindings that
// ask the server and watch the root window: the session check, the focused window, the window
// manager's windows, window pictures and synthetic keys. An xcb connection may be used from any
// thread at once; each request waits for its own reply.
//
// The server's events are read by a thread of this connection, which blocks in the server's event
// stream (xcb hands it every event, also one that came in with another thread's reply), and are
// handed to the watchers on the main thread, in order.
//
// The bindings that grab keys (global shortcuts, the switcher's keyboard) and the drag watch keep
// connections of their own: see theirs.
class LinuxX11Connection {
public:
    // Events as the server sent them, in order; valid during the call only.
    using Events = std::vector<const xcb_generic_event_t*>;
    using EventHandler = std::function<void(const Events&)>;

    // The connection to the display of this session, made on first use and kept; made again once
    // the server has closed it, or when the session names another display. Absent where
    // `isX11Session` is false or the display cannot be reached. Safe from any thread.
    static std::shared_ptr<LinuxX11Connection> current();

    ~LinuxX11Connection();
    LinuxX11Connection(const LinuxX11Connection&) = delete;
    LinuxX11Connection& operator=(const LinuxX11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    // The root window of the display's default screen.
    std::uint32_t root() const { return root_; }
    // The server has closed the connection, or it failed otherwise: nothing more comes of it.
    bool isBroken() const;
    // The atom of `name`, made when the server has none of that name yet (a window manager that
    // starts later uses the same); XCB_ATOM_NONE when the server cannot be asked.
    std::uint32_t atom(const std::string& name);
    // Adds `mask` to the events this connection asks of the root window (it never takes any away,
    // as other bindings may want them); false when the server refuses.
    bool selectRootEvents(std::uint32_t mask);
    // Calls `handle` on the main thread with the events the server sends from now on, until the
    // subscription ends. Main thread only; empty without a Qt application to deliver on.
    Subscription watchEvents(EventHandler handle);
    // Waits until the server has handled every request sent before.
    void sync();

private:
    struct FreeEvent {
        void operator()(xcb_generic_event_t* event) const;
    };
    using EventPointer = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

    LinuxX11Connection(xcb_connection_t* connection, std::uint32_t root, std::string display);
    static std::shared_ptr<LinuxX11Connection> open(const std::string& display);
    void readEvents();
    void deliver();

    xcb_connection_t* const connection_;
    const std::uint32_t root_;
    const std::string display_;
    std::weak_ptr<LinuxX11Connection> self_;
    std::thread reader_;
    // Events are kept for delivery only while someone watches.
    std::atomic<int> watchers_{0};

    // One change of the root's events at a time.
    std::mutex selecting_;
    std::mutex mutex_;
    std::map<std::string, std::uint32_t, std::less<>> atoms_;
    std::uint32_t rootMask_ = 0;
    std::vector<EventPointer> pending_;
    bool deliveryPosted_ = false;
    // Lives on the main thread: what the reader thread posts its deliveries to.
    QObject* receiver_ = nullptr;

    // Main thread only.
    std::map<int, EventHandler> handlers_;
    int nextHandler_ = 0;
};

// An X11 session whose display can be reached now: `isX11Session`, and the program's shared
// connection to that display works. On such a session the X server lets every client read other
// windows and their pictures and send synthetic input.
bool isReachableX11Session();

} // namespace corvella::host
