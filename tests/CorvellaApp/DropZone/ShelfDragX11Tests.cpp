// Dragging shelf items out to another program on a real X server: a private Xvfb started by this
// program, XTEST moving the pointer and holding keys, and a Qt program as the receiver that takes
// a move whenever the drag offers one, as a file manager on the same file system does. Skipped
// where Xvfb does not start. Every wait is bounded.
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/ShelfDragView.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/HermeticSession.h"
#include "tests/support/PrivateXServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

constexpr int waitMilliseconds = 10000;

test::PrivateXServer* server = nullptr;

// The pointer and keyboard of the private server, driven through XTEST on a connection of its own.
class Pointer {
public:
    explicit Pointer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~Pointer() {
        if (display_)
            XCloseDisplay(display_);
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    bool ok() const { return display_ != nullptr; }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), down ? True : False, CurrentTime);
        XSync(display_, False);
    }

private:
    Display* display_;
};

// The receiver: a program of its own, dropping into `folder`.
class DropTarget {
public:
    explicit DropTarget(const QString& folder) {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                lines_.push_back(QString::fromUtf8(process_.readLine()).trimmed());
        });
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(CORVELLA_TEST_QT_DROP_TARGET), {folder});
    }
    ~DropTarget() {
        process_.kill();
        process_.waitForFinished(waitMilliseconds);
    }
    // The first line that starts with `word`, without the word.
    std::optional<QString> said(const QString& word) const {
        for (const QString& line : lines_) {
            if (line == word || line.startsWith(word + QLatin1Char(' ')))
                return line.mid(word.size()).trimmed();
        }
        return std::nullopt;
    }

private:
    QProcess process_;
    std::vector<QString> lines_;
};

class ShelfDragOnX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server || server->name().empty())
            GTEST_SKIP() << "no private X server (Xvfb) could be started";
        controller = std::make_unique<DropZoneController>(settings, test::dropZoneDependencies(simulated));
    }
    void TearDown() override { controller.reset(); }

    QTemporaryDir folder;
    host::SimulatedHost simulated{folder.path().toStdString()};
    test::FakeSettingsSource settings;
    std::unique_ptr<DropZoneController> controller;
};

// A plain drag, or one with Ctrl, offers no move: the receiver that would rather move copies, and
// the user's file stays where it is, on the shelf. With Shift held as the drag begins the move is
// offered and taken; the file goes, and so does its item.
TEST_F(ShelfDragOnX11Test, OnlyShiftLetsAReceiverMoveTheUsersFile) {
    struct Case {
        const char* name;
        std::optional<KeySym> held;
        Qt::DropAction expected;
    };
    const Case cases[] = {
        {"plain", std::nullopt, Qt::CopyAction},
        {"ctrl", XK_Control_L, Qt::CopyAction},
        {"shift", XK_Shift_L, Qt::MoveAction},
    };
    Pointer pointer(server->name());
    ASSERT_TRUE(pointer.ok());
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        const QDir base(folder.path() + QLatin1Char('/') + QLatin1String(current.name));
        ASSERT_TRUE(base.mkpath(QStringLiteral("documents")) && base.mkpath(QStringLiteral("elsewhere")));
        const QString original = base.filePath(QStringLiteral("documents/notes.txt"));
        const QString dropped = base.filePath(QStringLiteral("elsewhere/notes.txt"));
        {
            QFile file(original);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own notes");
        }
        const ShelfItem item = ShelfItem::file(original.toStdString());
        controller->add({item});

        ShelfDragView tile(*controller);
        tile.setItems({item});
        tile.setWindowFlag(Qt::X11BypassWindowManagerHint);
        tile.setGeometry(0, 0, 200, 200);
        tile.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
        DropTarget target(base.filePath(QStringLiteral("elsewhere")));
        ASSERT_TRUE(test::waitFor([&] { return target.said(QStringLiteral("ready")).has_value(); },
                                  waitMilliseconds));

        // Once the drag has begun this thread runs in the drag's own loop: the pointer is driven
        // from a timer, which that loop serves as well.
        int step = 0;
        int wiggle = 0;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            switch (step) {
            case 0:
                if (current.held)
                    pointer.key(*current.held, true);
                pointer.moveTo(50, 50);
                break;
            case 1:
                pointer.button(true);
                break;
            case 2:
                pointer.moveTo(70, 70);
                break;
            case 3:
                pointer.moveTo(100, 100);
                break;
            case 4:
                // Over the receiver until it has seen the drag.
                pointer.moveTo(450 + wiggle % 2 * 10, 200);
                ++wiggle;
                if (!target.said(QStringLiteral("over")))
                    return;
                break;
            case 5:
                pointer.moveTo(460, 210);
                break;
            case 6:
                pointer.button(false);
                if (current.held)
                    pointer.key(*current.held, false);
                break;
            default:
                driver.stop();
                return;
            }
            ++step;
        });
        driver.start(50);
        const bool droppedThere = test::waitFor(
            [&] { return step > 6 && target.said(QStringLiteral("dropped")).has_value(); }, waitMilliseconds);
        driver.stop();
        if (step <= 6) {
            pointer.button(false);
            if (current.held)
                pointer.key(*current.held, false);
        }
        ASSERT_TRUE(droppedThere) << "the receiver got no drop";
        const int offered = target.said(QStringLiteral("over"))->toInt();
        EXPECT_EQ((offered & Qt::MoveAction) != 0, current.expected == Qt::MoveAction) << offered;
        EXPECT_EQ(target.said(QStringLiteral("dropped"))->toInt(), static_cast<int>(current.expected));
        EXPECT_TRUE(QFile::exists(dropped));
        if (current.expected == Qt::MoveAction) {
            EXPECT_FALSE(QFile::exists(original));
        } else {
            ASSERT_TRUE(QFile::exists(original)) << "the user's file was taken from its folder";
            QFile file(original);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "the user's own notes");
        }
        // The drag is let go of at the latest a minute after it ended: the moved item leaves the
        // shelf then, the copied one stays.
        simulated.mainQueue.advance(61);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool onShelf = controller->shelf().contains(item);
        EXPECT_EQ(onShelf, current.expected != Qt::MoveAction);
        controller->remove({item});
    }
}

} // namespace

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // No display but the private one, and folders of this program's own.
    const test::HermeticSession session;
    std::optional<test::PrivateXServer> privateServer;
    if (!listing) {
        privateServer.emplace();
        server = &*privateServer;
    }
    if (server && !server->name().empty()) {
        setenv("DISPLAY", server->name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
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
