#include "Host/Linux/X11/LinuxX11Connection.h"

#include "Host/Linux/X11/LinuxX11Session.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <pthread.h>
#include <sys/socket.h>

#include <cstdlib>
#include <utility>

namespace corvella::host {

namespace {

// The connection kept to the display of this session.
struct Held {
    std::mutex mutex;
    std::shared_ptr<LinuxX11Connection> connection;
};

Held& held() {
    // Never destroyed: the connection serves the bindings to the end of the program.
    static Held* const kept = new Held;
    return *kept;
}

} // namespace

void LinuxX11Connection::FreeEvent::operator()(xcb_generic_event_t* event) const {
    std::free(event);
}

LinuxX11Connection::LinuxX11Connection(xcb_connection_t* connection, std::uint32_t root, std::string display)
    : connection_(connection), root_(root), display_(std::move(display)) {}

LinuxX11Connection::~LinuxX11Connection() {
    // The reader waits in the event stream: ending the stream ends its wait, and its thread.
    ::shutdown(xcb_get_file_descriptor(connection_), SHUT_RDWR);
    if (reader_.joinable())
        reader_.join();
    xcb_disconnect(connection_);
    // Deliveries still posted to it go with it.
    if (receiver_)
        receiver_->deleteLater();
}

std::shared_ptr<LinuxX11Connection> LinuxX11Connection::current() {
    if (!isX11Session())
        return nullptr;
    const std::string display = *x11DisplayName();
    Held& kept = held();
    // A connection replaced here ends after the lock is let go.
    std::shared_ptr<LinuxX11Connection> replaced;
    const std::lock_guard lock(kept.mutex);
    if (kept.connection && kept.connection->display_ == display && !kept.connection->isBroken())
        return kept.connection;
    replaced = std::exchange(kept.connection, open(display));
    return kept.connection;
}

std::shared_ptr<LinuxX11Connection> LinuxX11Connection::open(const std::string& display) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::shared_ptr<LinuxX11Connection> made(new LinuxX11Connection(connection, screens.data->root, display));
    made->self_ = made;
    made->reader_ = std::thread([reader = made.get()] { reader->readEvents(); });
    return made;
}

bool LinuxX11Connection::isBroken() const {
    return xcb_connection_has_error(connection_) != 0;
}

std::uint32_t LinuxX11Connection::atom(const std::string& name) {
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = atoms_.find(name); found != atoms_.end())
            return found->second;
    }
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, cookie, &error));
    std::free(error);
    if (!reply)
        return XCB_ATOM_NONE;
    const std::lock_guard lock(mutex_);
    atoms_.emplace(name, reply->atom);
    return reply->atom;
}

bool LinuxX11Connection::selectRootEvents(std::uint32_t mask) {
    // One change at a time, so that no two callers each send their own addition alone.
    const std::lock_guard lock(selecting_);
    std::uint32_t wanted = 0;
    {
        const std::lock_guard state(mutex_);
        wanted = rootMask_ | mask;
        if (wanted == rootMask_)
            return true;
    }
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &wanted);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        std::free(error);
        return false;
    }
    const std::lock_guard state(mutex_);
    rootMask_ = wanted;
    return true;
}

Subscription LinuxX11Connection::watchEvents(EventHandler handle) {
    if (!QCoreApplication::instance())
        return {};
    {
        const std::lock_guard lock(mutex_);
        if (!receiver_)
            receiver_ = new QObject;
    }
    const int id = nextHandler_++;
    handlers_.emplace(id, std::move(handle));
    ++watchers_;
    return Subscription([weak = self_, id] {
        if (const std::shared_ptr<LinuxX11Connection> self = weak.lock()) {
            if (self->handlers_.erase(id) > 0)
                --self->watchers_;
        }
    });
}

void LinuxX11Connection::sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void LinuxX11Connection::readEvents() {
    // Named for `top -H` and the idle measurement, which tell the program's threads apart by name.
    pthread_setname_np(pthread_self(), "corvella-x11");
    while (xcb_generic_event_t* first = xcb_wait_for_event(connection_)) {
        std::vector<EventPointer> batch;
        batch.emplace_back(first);
        while (xcb_generic_event_t* more = xcb_poll_for_queued_event(connection_))
            batch.emplace_back(more);
        // While no one watches, what the server sends every client (a changed keyboard mapping, say)
        // is let go.
        if (watchers_.load() == 0)
            continue;
        QObject* receiver = nullptr;
        {
            const std::lock_guard lock(mutex_);
            for (EventPointer& event : batch)
                pending_.push_back(std::move(event));
            if (!deliveryPosted_ && receiver_) {
                deliveryPosted_ = true;
                receiver = receiver_;
            }
        }
        if (receiver) {
            QMetaObject::invokeMethod(
                receiver,
                [weak = self_] {
                    if (const std::shared_ptr<LinuxX11Connection> self = weak.lock())
                        self->deliver();
                },
                Qt::QueuedConnection);
        }
    }
}

void LinuxX11Connection::deliver() {
    std::vector<EventPointer> events;
    {
        const std::lock_guard lock(mutex_);
        events.swap(pending_);
        deliveryPosted_ = false;
    }
    if (events.empty())
        return;
    Events view;
    view.reserve(events.size());
    for (const EventPointer& event : events)
        view.push_back(event.get());
    // A handler may end its own or another's watching: they run from a copy, each only while it
    // still watches.
    const auto handlers = handlers_;
    for (const auto& [id, handle] : handlers) {
        if (handlers_.contains(id))
            handle(view);
    }
}

bool isReachableX11Session() {
    return LinuxX11Connection::current() != nullptr;
}

} // namespace corvella::host
