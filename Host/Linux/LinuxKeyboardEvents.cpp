#include "Host/Linux/LinuxKeyboardEvents.h"

#include <QString>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace corvella::host {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

bool isWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

DisplayPointer openDisplayWithTest() {
    if (isWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    DisplayPointer display(XOpenDisplay(nullptr));
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor))
        return nullptr;
    return display;
}

} // namespace

bool LinuxKeyboardEvents::isAvailable() const {
    if (!available_)
        available_ = openDisplayWithTest() != nullptr;
    return *available_;
}

bool LinuxKeyboardEvents::pressPaste() {
    if (!isAvailable())
        return false;
    DisplayPointer display = openDisplayWithTest();
    if (!display)
        return false;
    const KeyCode control = XKeysymToKeycode(display.get(), XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display.get(), XK_v);
    if (control == 0 || v == 0)
        return false;
    XTestFakeKeyEvent(display.get(), control, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), v, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), v, False, CurrentTime);
    XTestFakeKeyEvent(display.get(), control, False, CurrentTime);
    XSync(display.get(), False);
    return true;
}

} // namespace corvella::host
