#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <vector>

namespace corvella::test {

// Another program on a private X server: it moves the pointer and presses its left button through
// XTEST, and drags as an XDND source does: it takes the drag-and-drop selection, lists its types in
// XdndTypeList when there are more than three, and names them in the XdndEnter message it sends to
// the drop target under the pointer (the topmost window there that carries XdndAware), followed by
// an XdndPosition at every move. Whether it answers a request for the selection's TARGETS is the
// toolkit's: GTK's sources do, Qt's refuse.
class XDragSource {
public:
    enum class Toolkit {
        answersTargets, // as GTK's sources
        refusesTargets, // as Qt's sources
    };

    explicit XDragSource(const std::string& displayName, Toolkit toolkit = Toolkit::answersTargets)
        : display_(XOpenDisplay(displayName.c_str())), toolkit_(toolkit) {
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        selection_ = XInternAtom(display_, "XdndSelection", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
        typeList_ = XInternAtom(display_, "XdndTypeList", False);
        aware_ = XInternAtom(display_, "XdndAware", False);
        enter_ = XInternAtom(display_, "XdndEnter", False);
        position_ = XInternAtom(display_, "XdndPosition", False);
        leave_ = XInternAtom(display_, "XdndLeave", False);
        status_ = XInternAtom(display_, "XdndStatus", False);
        copy_ = XInternAtom(display_, "XdndActionCopy", False);
    }
    ~XDragSource() {
        if (display_)
            XCloseDisplay(display_);
    }
    XDragSource(const XDragSource&) = delete;
    XDragSource& operator=(const XDragSource&) = delete;

    bool ok() const { return display_ != nullptr; }

    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        if (dragging_)
            track(x, y);
    }
    void press() { button(true); }
    void release() { button(false); }

    // Takes the drag selection, offering these types (answering TARGETS with TARGETS first, as
    // toolkits answer). `typeListLater`: the XdndTypeList property is written only after the
    // selection was taken, as Qt does.
    void beginDrag(const std::vector<std::string>& types, bool typeListLater = false) {
        offered_.clear();
        for (const std::string& type : types)
            offered_.push_back(XInternAtom(display_, type.c_str(), False));
        types_ = {targets_};
        types_.insert(types_.end(), offered_.begin(), offered_.end());
        XDeleteProperty(display_, window_, typeList_);
        if (!typeListLater)
            writeTypeList();
        XSetSelectionOwner(display_, selection_, window_, CurrentTime);
        XSync(display_, False);
        if (typeListLater)
            writeTypeList();
        dragging_ = true;
        target_ = None;
    }
    // Gives the selection up, as at the end of a drag.
    void endDrag() {
        if (target_ != None)
            sendToTarget(leave_, 0, 0, 0, 0);
        dragging_ = false;
        target_ = None;
        XSetSelectionOwner(display_, selection_, None, CurrentTime);
        XSync(display_, False);
    }

    // The drop target the drag is over now (None when none).
    Window target() const { return target_; }
    // How many XdndStatus answers have come in.
    int statuses() const { return statuses_; }

    // Answers the requests that have come in; call it while waiting.
    void serve() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status_) {
                ++statuses_;
                continue;
            }
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.display = display_;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = None;
            if (request.target == targets_ && request.property != None &&
                toolkit_ == Toolkit::answersTargets) {
                std::vector<long> values(types_.begin(), types_.end());
                XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(values.data()),
                                static_cast<int>(values.size()));
                reply.property = request.property;
            }
            XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XSync(display_, False);
        }
    }

private:
    void button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XSync(display_, False);
    }

    void writeTypeList() {
        if (offered_.size() <= 3)
            return;
        std::vector<long> values(offered_.begin(), offered_.end());
        XChangeProperty(display_, window_, typeList_, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(display_, False);
    }

    // The topmost child of the root window at (x, y) that is an XDND target; None when it is not.
    Window targetAt(int x, int y) {
        const Window root = DefaultRootWindow(display_);
        Window child = None;
        int localX = 0;
        int localY = 0;
        XTranslateCoordinates(display_, root, root, x, y, &localX, &localY, &child);
        if (child == None)
            return None;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, child, aware_, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data);
        if (data)
            XFree(data);
        return type != None ? child : None;
    }

    void track(int x, int y) {
        const Window under = targetAt(x, y);
        if (under != target_) {
            if (target_ != None)
                sendToTarget(leave_, 0, 0, 0, 0);
            target_ = under;
            if (target_ != None) {
                const long more = offered_.size() > 3 ? 1 : 0;
                const auto inlineType = [this](std::size_t i) {
                    return i < offered_.size() ? static_cast<long>(offered_[i]) : 0L;
                };
                sendToTarget(enter_, (5L << 24) | more, inlineType(0), inlineType(1), inlineType(2));
            }
        }
        if (target_ != None)
            sendToTarget(position_, 0, (static_cast<long>(x) << 16) | y, CurrentTime,
                         static_cast<long>(copy_));
    }

    void sendToTarget(Atom type, long l1, long l2, long l3, long l4) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.display = display_;
        message.xclient.window = target_;
        message.xclient.message_type = type;
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(window_);
        message.xclient.data.l[1] = l1;
        message.xclient.data.l[2] = l2;
        message.xclient.data.l[3] = l3;
        message.xclient.data.l[4] = l4;
        XSendEvent(display_, target_, False, NoEventMask, &message);
        XSync(display_, False);
    }

    Display* display_;
    Toolkit toolkit_;
    Window window_ = 0;
    Atom selection_ = 0;
    Atom targets_ = 0;
    Atom typeList_ = 0;
    Atom aware_ = 0;
    Atom enter_ = 0;
    Atom position_ = 0;
    Atom leave_ = 0;
    Atom status_ = 0;
    Atom copy_ = 0;
    std::vector<Atom> types_;
    std::vector<Atom> offered_;
    bool dragging_ = false;
    Window target_ = None;
    int statuses_ = 0;
};

} // namespace corvella::test
