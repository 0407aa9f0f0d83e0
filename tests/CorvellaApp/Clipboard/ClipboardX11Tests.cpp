// The clipboard history against a real X server: a private Xvfb started by this program, with
// xclip copying and pasting as another application would. Skipped where Xvfb or xclip is missing
// or the server does not start. Every wait is bounded.
#include "CorvellaApp/Clipboard/ClipboardPanelController.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Widgets/MenuBarPanel.h"
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Linux/LinuxPasteboard.h"
#include "Host/Linux/X11/LinuxKeyboardEvents.h"
#include "Host/Simulated/SimulatedHost.h"
#include "Host/Simulated/SimulatedKeyboardEvents.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/HermeticSession.h"
#include "tests/support/PrivateXServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

extern char** environ;

using namespace corvella;

namespace {

constexpr int waitMilliseconds = 5000;

using test::PrivateXServer;

PrivateXServer* server = nullptr;

bool waitUntil(const std::function<bool()>& condition) {
    return test::waitFor(condition, waitMilliseconds);
}

// Runs xclip with the arguments, serving our own clipboard while it runs; its output, or none when
// it did not finish in time.
std::optional<QByteArray> xclipOutput(const QStringList& arguments) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted(waitMilliseconds))
        return std::nullopt;
    xclip.closeWriteChannel();
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; })) {
        xclip.kill();
        xclip.waitForFinished(waitMilliseconds);
        return std::nullopt;
    }
    return xclip.readAllStandardOutput();
}

// An xclip that owns the clipboard with `data` as `type` until another program takes it.
class XclipCopy {
public:
    XclipCopy(host::Pasteboard& pasteboard, const QByteArray& data, const QString& type)
        : pasteboard_(pasteboard) {
        process_.start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), type, QStringLiteral("-i")});
        if (process_.waitForStarted(waitMilliseconds)) {
            process_.write(data);
            process_.closeWriteChannel();
        }
    }
    // Still running, xclip still owns the clipboard: the change its end makes is waited for here,
    // so that it is not reported later, during another test, as that test's copy (whose own change
    // would then not have reached this program yet when it writes to the clipboard).
    ~XclipCopy() {
        if (process_.state() != QProcess::NotRunning) {
            const auto before = pasteboard_.changeCount();
            process_.kill();
            process_.waitForFinished(waitMilliseconds);
            waitUntil([&] { return pasteboard_.changeCount() != before; });
        }
    }

private:
    host::Pasteboard& pasteboard_;
    QProcess process_;
};

class ClipboardOnX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server || server->name().empty())
            GTEST_SKIP() << "no private X server (Xvfb) could be started";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed";
        store = openStore(keyboard);
        ASSERT_TRUE(store);
    }
    // A started store of an empty history in memory whose keystrokes are `events`; none when it
    // did not open.
    std::unique_ptr<ClipboardStore> openStore(host::KeyboardEvents& events) {
        ClipboardStore::Dependencies dependencies{.keychain = simulated.host().keychain,
                                                  .pasteboard = pasteboard,
                                                  .workspace = simulated.host().workspace,
                                                  .mainQueue = simulated.host().mainQueue,
                                                  .clock = simulated.host().clock,
                                                  .keyboardEvents = events,
                                                  .accessibility = simulated.host().accessibility,
                                                  .log = simulated.host().log,
                                                  .keyLane = simulated.executor.pool()};
        dependencies.dbQueue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
        auto opened = std::make_unique<ClipboardStore>(settings, std::move(dependencies));
        opened->start();
        simulated.mainQueue.runUntilIdle();
        return opened->isOpen() ? std::move(opened) : nullptr;
    }
    void TearDown() override {
        store.reset();
    }
    // Waits for the desktop to report a change of the clipboard, then lets the watcher look.
    bool changeSeen(std::int64_t before) {
        const bool changed = waitUntil([&] { return pasteboard.changeCount() != before; });
        simulated.mainQueue.advance(0.5);
        return changed;
    }

    QTemporaryDir folder;
    host::SimulatedHost simulated{folder.path().toStdString()};
    host::LinuxPasteboard pasteboard;
    host::LinuxKeyboardEvents keyboard;
    test::FakeSettingsSource settings;
    std::unique_ptr<ClipboardStore> store;
};

} // namespace

TEST_F(ClipboardOnX11Test, ACopyOfAnotherProgramIsRecordedAndAChosenItemPastesBack) {
    {
        const auto before = pasteboard.changeCount();
        XclipCopy copy(pasteboard, "copied by another program", QStringLiteral("UTF8_STRING"));
        ASSERT_TRUE(changeSeen(before));
        ASSERT_EQ(store->items().size(), 1u);
        EXPECT_EQ(store->items()[0].preview.text, "copied by another program");

        // Choosing writes it back: this program owns the clipboard, and xclip reads the text.
        const auto beforeChoice = pasteboard.changeCount();
        store->choose(store->items()[0], false, {});
        const auto pasted =
            xclipOutput({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        ASSERT_TRUE(pasted);
        EXPECT_EQ(*pasted, "copied by another program");
        const auto targets =
            xclipOutput({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                         QStringLiteral("-t"), QStringLiteral("TARGETS")});
        ASSERT_TRUE(targets);
        EXPECT_TRUE(targets->contains(QByteArray(PasteboardMarkers::fromHistory.data())));
        changeSeen(beforeChoice);
        EXPECT_EQ(store->items().size(), 1u) << "the write-back is not recorded again";
    }
}

TEST_F(ClipboardOnX11Test, ACopyAPasswordManagerMarksAsSecretIsNeverRecorded) {
    const auto before = pasteboard.changeCount();
    XclipCopy copy(pasteboard, "secret", QStringLiteral("x-kde-passwordManagerHint"));
    ASSERT_TRUE(changeSeen(before));
    EXPECT_TRUE(store->items().empty());
}

// The top-level window whose WM_CLASS instance is `instance`; none when there is none yet.
Window windowOfInstance(Display* display, const std::string& instance) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            if (hint.res_name && instance == hint.res_name)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// A real xterm in front: it takes Shift+Insert, which pastes the primary selection, and Ctrl+V as
// a literal ^V. The chosen item arrives as the line the shell in it reads.
TEST_F(ClipboardOnX11Test, AnItemChosenForATerminalArrivesInXtermAsText) {
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    QTemporaryDir output;
    const QString received = output.filePath(QStringLiteral("received"));
    QProcess xterm;
    xterm.start(QStringLiteral("xterm"),
                {QStringLiteral("-name"), QStringLiteral("corvella-test-term"), QStringLiteral("-geometry"),
                 QStringLiteral("60x5+0+0"), QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("read line; printf '%s' \"$line\" > \"$0\""), received});
    ASSERT_TRUE(xterm.waitForStarted(waitMilliseconds));
    Display* manager = XOpenDisplay(server->name().c_str());
    ASSERT_TRUE(manager);
    const Window root = DefaultRootWindow(manager);
    const Atom activeWindow = XInternAtom(manager, "_NET_ACTIVE_WINDOW", False);
    // Whatever the outcome, the next test finds no active window and no terminal.
    struct CleanUp {
        Display* manager;
        Window root;
        Atom activeWindow;
        QProcess& xterm;
        ~CleanUp() {
            XDeleteProperty(manager, root, activeWindow);
            XCloseDisplay(manager);
            if (xterm.state() != QProcess::NotRunning) {
                xterm.kill();
                xterm.waitForFinished(waitMilliseconds);
            }
        }
    } cleanUp{manager, root, activeWindow, xterm};
    Window terminal = None;
    ASSERT_TRUE(waitUntil([&] {
        terminal = windowOfInstance(manager, "corvella-test-term");
        XWindowAttributes attributes{};
        return terminal != None && XGetWindowAttributes(manager, terminal, &attributes) &&
               attributes.map_state == IsViewable;
    }));
    // The window manager's part: the terminal is the active window and has the keyboard.
    const long value = static_cast<long>(terminal);
    XChangeProperty(manager, root, activeWindow, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSetInputFocus(manager, terminal, RevertToParent, CurrentTime);
    XTestFakeMotionEvent(manager, -1, 40, 30, CurrentTime);
    XSync(manager, False);
    EXPECT_EQ(keyboard.pasteKeyOfFocusedWindow(), host::PasteKey::shiftInsert);

    {
        const auto before = pasteboard.changeCount();
        XclipCopy copy(pasteboard, "echo pasted from the history\n", QStringLiteral("UTF8_STRING"));
        ASSERT_TRUE(changeSeen(before));
    }
    ASSERT_FALSE(store->items().empty());
    simulated.accessibility.trusted = true;
    store->choose(store->items()[0], false, {});
    simulated.mainQueue.advance(1);
    QFile file(received);
    EXPECT_TRUE(waitUntil([&] { return xterm.state() == QProcess::NotRunning; }))
        << "the shell in the terminal read no line";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "echo pasted from the history");
}

// Another application on the server: a focused window that records the keys it is sent, and
// a keyboard of its own that holds keys down as a user would.
class ReceivingWindow {
public:
    explicit ReceivingWindow(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        XMapWindow(display_, window_);
        XEvent event;
        XWindowEvent(display_, window_, StructureNotifyMask, &event);
        while (event.type != MapNotify)
            XWindowEvent(display_, window_, StructureNotifyMask, &event);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    ~ReceivingWindow() {
        if (display_) {
            for (KeySym key : held_)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
            XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }
    bool ok() const { return display_ != nullptr; }
    void hold(KeySym key) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        XSync(display_, False);
        held_.push_back(key);
    }
    bool isHeld(KeySym key) {
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        const KeyCode code = XKeysymToKeycode(display_, key);
        return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1;
    }
    // The modifier state of each V pressed in the window so far.
    std::vector<unsigned> vPresses() { return presses(XK_v); }
    // The modifier state of each `key` pressed in the window so far.
    std::vector<unsigned> presses(KeySym key) {
        XSync(display_, False);
        std::vector<unsigned> states;
        XEvent event;
        while (XCheckWindowEvent(display_, window_, KeyPressMask, &event)) {
            if (XLookupKeysym(&event.xkey, 0) == key)
                states.push_back(event.xkey.state);
        }
        return states;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    std::vector<KeySym> held_;
};

// The panel asks the desktop for the keyboard on the user's behalf. On X11 it also activates
// itself through the toolkit (here, with no window manager, the toolkit sets the X focus). Where
// the desktop would announce that activation ("Corvella is ready") instead of doing it, as under
// Wayland, the request alone is made and the focus stays where it was; the toolkit's activation
// comes back only when the request cannot be made.
TEST_F(ClipboardOnX11Test, ThePanelActivatesItselfThroughTheToolkitOnlyWhereThatIsNotAnnounced) {
    Display* display = XOpenDisplay(server->name().c_str());
    ASSERT_TRUE(display);
    const auto focus = [&] {
        Window focused = None;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        return focused;
    };
    struct Case {
        const char* name;
        bool announces;
        bool givesKeyboard;
        bool toolkitActivates;
    };
    for (const Case& c : {Case{"X11", false, true, true}, Case{"Wayland", true, true, false},
                          Case{"Wayland, the request cannot be made", true, false, true}}) {
        SCOPED_TRACE(c.name);
        host::SimulatedKeyboardEvents events;
        events.announcesActivation = c.announces;
        events.givesKeyboard = c.givesKeyboard;
        std::unique_ptr<ClipboardStore> panelStore = openStore(events);
        ASSERT_TRUE(panelStore);
        ClipboardPanelController panels(*panelStore, simulated.windowServer);
        panels.open();
        ASSERT_TRUE(panels.isVisible());
        const auto panelWindow = static_cast<Window>(panels.panel()->winId());
        EXPECT_EQ(events.keyboardGivenTo.size(), c.givesKeyboard ? 1u : 0u);
        // Shown: the toolkit has seen its window mapped, and made any request it makes for it.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return panels.panel()->windowHandle()->isExposed();
        }));
        if (c.toolkitActivates) {
            EXPECT_TRUE(waitUntil([&] {
                QCoreApplication::processEvents();
                return focus() == panelWindow;
            }));
        } else {
            QCoreApplication::processEvents();
            EXPECT_NE(focus(), panelWindow);
        }
        panels.hide();
    }
    XCloseDisplay(display);
}

TEST(KeystrokesOnX11Test, ThePasteKeystrokeCarriesControlAloneWhateverTheUserHolds) {
    if (!server || server->name().empty())
        GTEST_SKIP() << "no private X server (Xvfb) could be started";
    host::LinuxKeyboardEvents keyboard;
    EXPECT_TRUE(keyboard.isAvailable());
    const std::vector<std::vector<KeySym>> cases{{},
                                                 {XK_Alt_L},
                                                 {XK_Shift_L},
                                                 {XK_Super_L},
                                                 {XK_Alt_L, XK_Shift_L},
                                                 {XK_Control_L},
                                                 {XK_Control_L, XK_Alt_L}};
    for (const auto& held : cases) {
        SCOPED_TRACE(testing::Message()
                     << held.size() << " keys held, first " << (held.empty() ? 0 : held[0]));
        ReceivingWindow window(server->name());
        ASSERT_TRUE(window.ok());
        for (KeySym key : held)
            window.hold(key);
        ASSERT_TRUE(keyboard.pressPaste(host::PasteKey::controlV));
        const std::vector<unsigned> presses = window.vPresses();
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0] &
                      (ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask),
                  static_cast<unsigned>(ControlMask));
        for (KeySym key : held)
            EXPECT_TRUE(window.isHeld(key)) << "the user's key is held again after the keystroke";
        const bool userHoldsControl = !held.empty() && held[0] == XK_Control_L;
        EXPECT_EQ(window.isHeld(XK_Control_L), userHoldsControl);
    }
}

TEST(KeystrokesOnX11Test, ATerminalsPasteKeystrokeCarriesItsOwnModifiersAlone) {
    if (!server || server->name().empty())
        GTEST_SKIP() << "no private X server (Xvfb) could be started";
    host::LinuxKeyboardEvents keyboard;
    constexpr unsigned modifiers =
        ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    struct Case {
        host::PasteKey key;
        KeySym sent;
        unsigned state;
    };
    const Case cases[] = {
        {host::PasteKey::controlShiftV, XK_v, ShiftMask | ControlMask},
        {host::PasteKey::shiftInsert, XK_Insert, ShiftMask},
    };
    for (const Case& c : cases) {
        for (const KeySym held : std::vector<KeySym>{NoSymbol, XK_Alt_L, XK_Control_L, XK_Shift_L}) {
            SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << ", held " << held);
            ReceivingWindow window(server->name());
            ASSERT_TRUE(window.ok());
            if (held != NoSymbol)
                window.hold(held);
            ASSERT_TRUE(keyboard.pressPaste(c.key));
            const std::vector<unsigned> presses = window.presses(c.sent);
            ASSERT_EQ(presses.size(), 1u);
            EXPECT_EQ(presses[0] & modifiers, c.state);
            if (held != NoSymbol) {
                EXPECT_TRUE(window.isHeld(held)) << "the user's key is held again after the keystroke";
            }
            for (const KeySym own : std::vector<KeySym>{XK_Control_L, XK_Shift_L}) {
                if (own != held) {
                    EXPECT_FALSE(window.isHeld(own)) << "the keystroke let go of its own modifiers";
                }
            }
        }
    }
}

TEST(KeystrokesOnX11Test, TheFocusedWindowIsTheWindowManagersActiveOneAndIsAskedBackFromIt) {
    if (!server || server->name().empty())
        GTEST_SKIP() << "no private X server (Xvfb) could be started";
    Display* manager = XOpenDisplay(server->name().c_str());
    ASSERT_TRUE(manager);
    const Window root = DefaultRootWindow(manager);
    const Atom activeWindow = XInternAtom(manager, "_NET_ACTIVE_WINDOW", False);
    host::LinuxKeyboardEvents keyboard;
    EXPECT_FALSE(keyboard.focusedWindow()) << "no window manager keeps the active window yet";

    // A window manager's part: it records the active window, and takes requests to change it.
    const Window window = XCreateSimpleWindow(manager, root, 0, 0, 10, 10, 0, 0, 0);
    const long value = static_cast<long>(window);
    XChangeProperty(manager, root, activeWindow, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSelectInput(manager, root, SubstructureRedirectMask);
    XSync(manager, False);
    EXPECT_EQ(keyboard.focusedWindow(), std::optional<std::uint64_t>(window));

    EXPECT_TRUE(keyboard.giveKeyboardTo(window));
    XSync(manager, False);
    XEvent event{};
    bool asked = false;
    while (!asked && XCheckTypedEvent(manager, ClientMessage, &event))
        asked = event.xclient.message_type == activeWindow && event.xclient.window == window &&
                event.xclient.data.l[0] == 2;
    EXPECT_TRUE(asked);

    XDeleteProperty(manager, root, activeWindow);
    XDestroyWindow(manager, window);
    XCloseDisplay(manager);
}

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // No display but the private one, and folders of this program's own.
    const test::HermeticSession session;
    std::optional<PrivateXServer> privateServer;
    if (!listing) {
        privateServer.emplace();
        server = &*privateServer;
    }
    if (server && !server->name().empty()) {
        setenv("DISPLAY", server->name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("LC_ALL", "C", 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    server = nullptr;
    return result;
}
