#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <vector>

namespace corvella::test {

// Another program on a private X server: it moves the pointer and presses its left button through
// XTEST, and starts drags by taking the drag-and-drop selection, answering what types it offers.
class XDragSource {
public:
    explicit XDragSource(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        selection_ = XInternAtom(display_, "XdndSelection", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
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
    }
    void press() { button(true); }
    void release() { button(false); }

    // Takes the drag selection, offering these types (TARGETS comes first, as toolkits answer).
    void beginDrag(const std::vector<std::string>& types) {
        types_ = {targets_};
        for (const std::string& type : types)
            types_.push_back(XInternAtom(display_, type.c_str(), False));
        XSetSelectionOwner(display_, selection_, window_, CurrentTime);
        XSync(display_, False);
    }
    // Gives the selection up, as at the end of a drag.
    void endDrag() {
        XSetSelectionOwner(display_, selection_, None, CurrentTime);
        XSync(display_, False);
    }

    // Answers the requests that have come in; call it while waiting.
    void serve() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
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
            if (request.target == targets_ && request.property != None) {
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

    Display* display_;
    Window window_ = 0;
    Atom selection_ = 0;
    Atom targets_ = 0;
    std::vector<Atom> types_;
};

} // namespace corvella::test
