/*
 * Hands the data of a running drag to X11 programs that ask for it, from inside the toolkit's own
 * event stream. An offer turns each of its types into an atom and stores the bytes in a native
 * event filter, which picks selection requests out of the stream, writes the answer onto the
 * requestor's window and then notifies it. The filter is made at the first offer that finds an X
 * connection and is reused by later ones. A running offer number ties the stored data to the
 * subscription that may clear it.
 */
#include "Host/Linux/X11/LinuxDragOffers.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvella::host {

namespace {

// Waits for the server's reply. The 0 lets the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when there is no reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

struct LinuxDragOffers::Filter final : QAbstractNativeEventFilter {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t atomType = XCB_ATOM_ATOM;
    // The data of the live offer by atom, and the offer it belongs to.
    std::vector<std::pair<xcb_atom_t, std::string>> data;
    // Goes up with each offer and is never reset, so an older subscription can tell that its data
    // has been replaced.
    std::uint64_t offer = 0;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        // Without a live offer the toolkit answers all requests itself.
        if (data.empty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client, so it is masked off before the
        // comparison.
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request->selection != selection)
            return false;
        // An old-style requestor names no property: the target's name is the property then.
        const xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
        if (request->target == targets) {
            // TARGETS lists itself first, then the offered types: an offer of two types gives
            // three atoms.
            std::vector<xcb_atom_t> atoms{targets};
            for (const auto& [atom, bytes] : data)
                atoms.push_back(atom);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, atomType, 32,
                                static_cast<std::uint32_t>(atoms.size()), atoms.data());
        } else {
            const auto found = std::find_if(
                data.begin(), data.end(), [&](const auto& entry) { return entry.first == request->target; });
            if (found == data.end())
                return false; // the toolkit's to answer
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                request->target, 8, static_cast<std::uint32_t>(found->second.size()),
                                found->second.data());
        }
        // The property is written before this notice goes out, because the requestor reads it as
        // soon as the notice arrives.
        xcb_selection_notify_event_t notify;
        std::memset(&notify, 0, sizeof notify);
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = property;
        xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection);
        // True keeps the toolkit from handling the request too and sending a second answer.
        return true;
    }
};

LinuxDragOffers::LinuxDragOffers() = default;

LinuxDragOffers::~LinuxDragOffers() {
    if (filter_ && qApp)
        qApp->removeNativeEventFilter(filter_.get());
}

Subscription LinuxDragOffers::offer(Data data) {
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = application ? application->connection() : nullptr;
    if (!connection)
        return {};
    if (!filter_) {
        filter_ = std::make_unique<Filter>();
        filter_->connection = connection;
        filter_->selection = internAtom(connection, "XdndSelection");
        filter_->targets = internAtom(connection, "TARGETS");
        qApp->installNativeEventFilter(filter_.get());
    }
    // A new offer replaces the former one's data at once, even if that subscription has not ended.
    filter_->data.clear();
    for (auto& [type, bytes] : data) {
        const xcb_atom_t atom = internAtom(connection, type);
        if (atom != XCB_ATOM_NONE)
            filter_->data.emplace_back(atom, std::move(bytes));
    }
    const std::uint64_t offer = ++filter_->offer;
    // If offer 1 ends after offer 2 has begun, the numbers differ and the newer data stays. The
    // closure holds a bare pointer to the filter, so it must run while this object lives.
    return Subscription([filter = filter_.get(), offer] {
        if (filter->offer == offer)
            filter->data.clear();
    });
}

} // namespace corvella::host
