// The status item in a real tray: the helper program shows it on a private X server with a private
// session bus. On the bus a stand-in StatusNotifierWatcher takes its registration, and the icon and
// the menu are read back over D-Bus; on the X server a tray stand-in of our own, or a real tray
// (trayer), embeds the icon, and the test clicks it through XTest. Skipped where Xvfb or
// dbus-daemon (or trayer and xwininfo, for that test) are missing. Every wait is bounded.
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateXServer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace corvella;

namespace {

// Upper limit for one wait, not a delay: a wait ends as soon as its condition holds. Checks that
// expect nothing to happen pass shorter limits of their own (1500 and 3000 ms below), because such
// a check runs to its limit whenever the test passes.
constexpr int waitMilliseconds = 15000;

// Stands in for the desktop's StatusNotifierWatcher: says a host is there and records who registers.
class StandInWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    // A notifier item may treat a watcher without a host as no status area at all, so the answer
    // is a constant true.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // Holds the strings exactly as they were passed in, either a bus name or an object path
    // starting with "/". Entries are never removed, not even when a test signals that an item has
    // gone.
    QStringList items() const { return items_; }

    // The bus name that registered, with the service or path it gave.
    QStringList senders;

public slots:
    // QtDBus fills the trailing QDBusMessage with the incoming call and leaves it out of the D-Bus
    // signature, so callers pass the string alone. message.service() is the caller's unique bus
    // name, which stays usable when the string is only a path. Both lists grow together, so equal
    // positions belong to one registration. Repeats are kept, and the tests count registrations by
    // the length of senders.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        items_ << service;
        senders << message.service();
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    // Emitted by a test on the watcher object. Because the object is registered with
    // ExportAllSignals, the emit goes out on the private bus as a D-Bus signal that the helper can
    // receive.
    void StatusNotifierItemUnregistered(const QString& service);

private:
    QStringList items_;
};

// The helper with the display and the bus it is to use.
class Helper {
public:
    // Only launches the process and returns at once, so a caller has to wait for a printed line
    // before relying on anything the helper does. The environment must be complete before start(),
    // since the child receives it as it is at that moment.
    Helper(const std::string& display, const QString& busAddress, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // Qt picks its platform theme from these two variables. Inherited from the desktop the
        // tests are run on, they could change how the helper shows its tray icon, so the result
        // would depend on the machine.
        environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        process_.setProcessEnvironment(environment);
        // Standard output stays in the pipe to be searched for lines, while the helper's warnings
        // go straight to the test's own error output and cannot mix with those lines.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(CORVELLA_TRAY_HELPER), arguments);
    }
    // The helper does not end by itself, so it is asked to stop and killed after five seconds if
    // it has not. Waiting for the end means its icon and bus names are on their way out before a
    // loop starts the next helper.
    ~Helper() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Whether the helper printed a line starting with `prefix`; the rest of the first such line.
    std::optional<QString> line(const QString& prefix) {
        // Output is added to what came before and searched from the beginning on each call;
        // nothing is used up. A line printed once therefore satisfies every later wait for it, so
        // this cannot tell a second "clicked" from the first. Use count() where repeats matter.
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        for (const QString& text : output_.split(QLatin1Char('\n'))) {
            if (text.startsWith(prefix))
                return text.mid(prefix.size()).trimmed();
        }
        return std::nullopt;
    }
    // Searches again until the line is there or the limit runs out. A line printed before the call
    // counts too, so the order of waits in a test need not match the order of printing.
    bool waitForLine(const QString& prefix) {
        return test::waitFor([&] { return line(prefix).has_value(); }, waitMilliseconds);
    }
    // How many lines start with `prefix`.
    int count(const QString& prefix) {
        // Called only to take in fresh output; its answer is dropped. Without it the count would
        // cover just what an earlier call had already read.
        line(prefix);
        int found = 0;
        for (const QString& text : output_.split(QLatin1Char('\n')))
            found += text.startsWith(prefix) ? 1 : 0;
        return found;
    }
    QString output() {
        // A prefix the helper does not print: the search finds nothing, and the call serves to
        // read what is waiting in the pipe.
        line(QStringLiteral("\x01"));
        return output_;
    }

private:
    QProcess process_;
    QString output_;
};

// The labels of a com.canonical.dbusmenu layout item (i a{sv} av) and of all its children.
void collectLabels(const QDBusArgument& item, QStringList& labels) {
    // The argument is const on purpose: on a const QDBusArgument beginStructure and beginArray
    // read, on a non-const one they write. Reading is strictly in order, so id, properties and
    // children have to be taken as the signature lists them, and each begin needs its end.
    item.beginStructure();
    int id = 0;
    QVariantMap properties;
    item >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        labels << properties.value(QStringLiteral("label")).toString();
    // Each child arrives as a variant around another item of the same shape, which QtDBus leaves
    // as an unread QDBusArgument. That is why it is unwrapped and handed to this function again.
    // An item without children has an empty array, which ends the recursion.
    item.beginArray();
    while (!item.atEnd()) {
        QDBusVariant child;
        item >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    item.endArray();
    item.endStructure();
}

// The entries of a com.canonical.dbusmenu layout item and of all its children: id and label.
void collectEntries(const QDBusArgument& item, std::vector<std::pair<int, QString>>& entries) {
    // The same walk as collectLabels, keeping the id that an Event call needs. A parent is added
    // before its children and siblings stay in menu order, so the front of the list is the first
    // entry with a label. Items without a label, such as separators, are passed over.
    item.beginStructure();
    int id = 0;
    QVariantMap properties;
    item >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        entries.emplace_back(id, properties.value(QStringLiteral("label")).toString());
    item.beginArray();
    while (!item.atEnd()) {
        QDBusVariant child;
        item >> child;
        collectEntries(child.variant().value<QDBusArgument>(), entries);
    }
    item.endArray();
    item.endStructure();
}

// Reads one property through the standard Get call. An error, a timeout of five seconds or an
// empty reply gives an invalid QVariant, which callers catch with isValid() or see as an empty
// string or false after conversion.
QVariant property(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get answers with a variant inside the message, hence the two steps. Plain types come out
    // ready to use; structures and arrays such as ToolTip or IconPixmap stay a QDBusArgument that
    // the caller has to read field by field.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// The tray stand-in of tests/support on the test's display, with its options.
class TrayStandIn {
public:
    // Needs only the display: the X11 tray protocol runs over the X server, so no bus address is
    // set. Slot sizes are given as arguments here and cannot be changed once it runs.
    TrayStandIn(const std::string& display, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(CORVELLA_TRAY_STAND_IN), arguments);
    }
    ~TrayStandIn() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // To be called before a helper is started where the test is about an icon that finds its tray
    // already there.
    bool waitUntilReady() {
        return test::waitFor([&] { return output().contains(QStringLiteral("ready")); }, waitMilliseconds);
    }
    // Returns everything printed since the start, so a test can look for a slot or a "gone" line
    // long after it happened.
    QString output() {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_;
    }

private:
    QProcess process_;
    QString output_;
};

// The test's own client of the display: where a window is and what holds it, and clicks through
// XTest as a user's would.
class Display {
public:
    // xcb_connect does not return null on failure but a connection in an error state, which
    // xcb_disconnect accepts as well. Ask isConnected() before any other call, as brightness() and
    // click() read the setup data without checking.
    explicit Display(const std::string& name) : connection_(xcb_connect(name.c_str(), nullptr)) {}
    ~Display() { xcb_disconnect(connection_); }
    bool isConnected() const { return xcb_connection_has_error(connection_) == 0; }

    struct Place {
        QRect onScreen; // the window's rectangle on the screen
        QSize holder;   // the size of the window that holds it
        // True once the window's parent is something other than the root, that is, when a tray has
        // taken it in.
        bool embedded = false;
    };
    // Gives nothing when the window or its parent is gone by the time a request is served, which
    // can happen while an icon is docked again. Callers therefore ask repeatedly instead of taking
    // one empty answer as final.
    std::optional<Place> placeOf(std::uint32_t window) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (!tree)
            return std::nullopt;
        // Copied out because the reply is freed before the next requests. Each xcb reply is
        // allocated with malloc and belongs to the caller.
        const std::uint32_t root = tree->root;
        const std::uint32_t parent = tree->parent;
        std::free(tree);
        xcb_get_geometry_reply_t* own =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        xcb_get_geometry_reply_t* holder =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, parent), nullptr);
        // A window's geometry is relative to its parent, so its own corner (0, 0) is translated to
        // the root instead. An icon at (2, 1) in a slot at (100, 700) comes out at (102, 701),
        // which is what a click needs.
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root, 0, 0), nullptr);
        std::optional<Place> place;
        // All three replies are needed. For a window that is not embedded the parent is the root,
        // so holder is then the size of the whole screen and says nothing by itself; read it
        // together with embedded.
        if (own && holder && at)
            place = Place{QRect(at->dst_x, at->dst_y, own->width, own->height),
                          QSize(holder->width, holder->height), parent != root};
        std::free(own);
        std::free(holder);
        std::free(at);
        return place;
    }
    // The brightness (0 to 255) of each pixel of the screen in `rect`, row by row.
    std::vector<int> brightness(const QRect& rect) {
        // The picture is taken from the root and not from the icon's window, so it shows what is
        // really on the screen there, the tray's background included.
        const std::uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(rect.x()),
                          static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
                          static_cast<std::uint16_t>(rect.height()), ~0U),
            nullptr);
        std::vector<int> values;
        // Expects four bytes a pixel: 24 by 24 needs at least 2304 bytes. A failed request, as for
        // a rectangle reaching off the screen, or a shorter picture gives an empty list, which
        // callers have to check before using it.
        if (image && xcb_get_image_data_length(image) >= rect.width() * rect.height() * 4) {
            const std::uint8_t* data = xcb_get_image_data(image);
            // The bytes come as blue, green, red and an unused one, hence the weights in this
            // order. They add up to 1000, so white gives 255, pure blue gives 29 and the grey
            // 0x202020 gives 32.
            for (int i = 0; i < rect.width() * rect.height(); ++i)
                values.push_back((data[i * 4] * 114 + data[i * 4 + 1] * 587 + data[i * 4 + 2] * 299) / 1000);
        }
        std::free(image);
        return values;
    }
    void click(QPoint at) {
        const std::uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // The pointer moves first, because the button events carry no position and land wherever
        // the pointer is. Detail 0 makes the coordinates absolute on the root window.
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_aux_sync();
    }

private:
    void xcb_aux_sync() {
        // The server answers requests in order, so this reply shows that it has processed the
        // motion, press and release. It also flushes them out. The program clicked on handles its
        // events later, so callers still wait for "clicked".
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    // Owned and closed by the destructor, which is why a Display is handed on by reference.
    xcb_connection_t* connection_;
};

// Starts the helper against the tray on `display` and checks that the icon comes up in a usable
// place and takes a click; the helper's output for the caller's own checks.
QString startAndClick(const std::string& display, const QString& bus, Display& client, int start) {
    // Lives for this call only: each call is one full start and end of the program, and the
    // returned text is a copy taken before it is stopped. Failures use EXPECT because the ASSERT
    // macros cannot return from a function with a result, so the steps below have to cope with
    // earlier ones having failed.
    Helper helper(display, bus);
    EXPECT_TRUE(helper.waitForLine(QStringLiteral("started"))) << "start " << start;
    EXPECT_TRUE(helper.waitForLine(QStringLiteral("placed "))) << "start " << start << ": never placed\n"
                                                               << helper.output().toStdString();
    // The last window Qt made for the tray is the one in it.
    QString window;
    // Docking again makes a new window and so another such line; the loop overwrites until the
    // last one remains. The 12 characters cut off are "tray-window " with its space.
    for (const QString& text : helper.output().split(QLatin1Char('\n')))
        if (text.startsWith(QStringLiteral("tray-window ")))
            window = text.mid(12).trimmed();
    bool ok = false;
    // Base 16 accepts the leading "0x". With no such line the text is empty, ok is false and id is
    // 0, and the wait below then ends without a usable place.
    const std::uint32_t id = window.toUInt(&ok, 16);
    EXPECT_TRUE(ok) << "start " << start;
    std::optional<Display::Place> place;
    // Both the icon and the window holding it must be at least 16 by 16. An icon can keep its size
    // inside a slot one pixel wide, where hardly any of it shows, so its own size is not enough.
    // The last place measured stays in `place` for the failure message.
    const bool usable = test::waitFor(
        [&] {
            place = client.placeOf(id);
            return place && place->embedded && place->onScreen.width() >= 16 &&
                   place->onScreen.height() >= 16 && place->holder.width() >= 16 &&
                   place->holder.height() >= 16;
        },
        waitMilliseconds);
    EXPECT_TRUE(usable) << "start " << start << ": "
                        << (place ? QStringLiteral("%1x%2 in %3x%4")
                                        .arg(place->onScreen.width())
                                        .arg(place->onScreen.height())
                                        .arg(place->holder.width())
                                        .arg(place->holder.height())
                                        .toStdString()
                                  : std::string("no window"));
    // Clicks only at a place that was just measured; without one `place` may be empty. It is the
    // "clicked" line that shows the press went through the tray to the item.
    if (usable) {
        client.click(place->onScreen.center());
        EXPECT_TRUE(helper.waitForLine(QStringLiteral("clicked")))
            << "start " << start << ": the click was lost";
    }
    return helper.output();
}

} // namespace

TEST(StatusItemTrayTest, AnX11TrayDocksTheIconUsablyAtEveryStartAndAClickReachesIt) {
    test::PrivateXServer display;
    test::PrivateBus bus; // no watcher on it: the icon goes to the X11 tray
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    TrayStandIn tray(display.name(), {});
    ASSERT_TRUE(tray.waitUntilReady());
    // Declared after the display and the tray, so it is destroyed before them and the X server
    // outlives its clients.
    Display client(display.name());
    ASSERT_TRUE(client.isConnected());
    // One tray serves all six starts, so each later icon docks into a bar that has already lost
    // one. "redocked" in the output would mean that the program gave up a place that was good.
    for (int start = 1; start <= 6; ++start) {
        const QString output = startAndClick(display.name(), bus.address(), client, start);
        EXPECT_FALSE(output.contains(QStringLiteral("redocked")))
            << "start " << start << ": a good place was left";
    }
}

TEST(StatusItemTrayTest, AnIconTheTrayGivesNoUsablePlaceIsDockedAgain) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    // The first icon docked gets a slot one pixel wide, as the tray's bar is high.
    TrayStandIn tray(display.name(), {QStringLiteral("--first-slot"), QStringLiteral("1x24")});
    ASSERT_TRUE(tray.waitUntilReady());
    Display client(display.name());
    ASSERT_TRUE(client.isConnected());
    // Passing the checks in here already means that the icon ended in a usable place. The
    // expectations after it show that it got there by leaving the narrow slot.
    const QString output = startAndClick(display.name(), bus.address(), client, 1);
    EXPECT_TRUE(output.contains(QStringLiteral("redocked 1"))) << output.toStdString();
    // Proves that the tray really handed out the 1x24 slot; otherwise a tray that ignored its
    // option would let the test pass without the case having occurred.
    EXPECT_TRUE(tray.output().contains(QStringLiteral(" 1x24"))) << tray.output().toStdString();
    EXPECT_TRUE(tray.output().contains(QStringLiteral("gone "))) << "the narrow slot was not given back";
}

TEST(StatusItemTrayTest, TheItemRegistersWithTheWatcherAtEveryStartShowingTheFigureAlone) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("statusItemStarts"));
    ASSERT_TRUE(connection.isConnected());
    StandInWatcher watcher;
    // Slots become the methods a client calls, properties answer its Get calls, and signals are
    // passed on to the bus. The object is registered before the name below, since a client may
    // call as soon as the name appears.
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllProperties |
                                              QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    for (int start = 1; start <= 4; ++start) {
        Helper helper(display.name(), bus.address(), {QStringLiteral("cpuPercent")});
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
        // The watcher stays for all four starts and its list only grows, so start 3 waits for
        // exactly three entries. A helper that registered twice would break this count.
        ASSERT_TRUE(test::waitFor([&] { return watcher.senders.size() == start; }, waitMilliseconds))
            << "start " << start << " never registered";
        EXPECT_FALSE(helper.output().contains(QStringLiteral("tray-window")))
            << "an X11 icon beside the item";
        const QString service = watcher.senders.last();
        // An item may register by bus name, with its object at the usual path, or by giving a path
        // of its own. In both cases the sender's unique name reaches it.
        QString path = QStringLiteral("/StatusNotifierItem");
        if (watcher.items().last().startsWith(QLatin1Char('/')))
            path = watcher.items().last();
        const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
        // The tooltip says the reading; the picture is the figure, filling its square.
        const QVariant toolTip =
            property(connection, service, path, itemInterface, QStringLiteral("ToolTip"));
        ASSERT_TRUE(toolTip.isValid());
        // The structure is an icon name, an array of pictures, a title and a text. The pictures
        // are of no interest here but have to be read through, as the title and text cannot be
        // reached otherwise.
        const QDBusArgument toolTipArgument = toolTip.value<QDBusArgument>();
        QString iconName;
        QString title;
        QString text;
        toolTipArgument.beginStructure();
        toolTipArgument >> iconName;
        toolTipArgument.beginArray();
        while (!toolTipArgument.atEnd()) {
            toolTipArgument.beginStructure();
            int width = 0;
            int height = 0;
            QByteArray data;
            toolTipArgument >> width >> height >> data;
            toolTipArgument.endStructure();
        }
        toolTipArgument.endArray();
        toolTipArgument >> title >> text;
        toolTipArgument.endStructure();
        // The helper's scripted statistics report a steady load of 37, so the expected figure is
        // fixed. Title and text are joined because either may carry it.
        EXPECT_TRUE((title + text).contains(QStringLiteral("37%"))) << (title + "|" + text).toStdString();

        const QVariant pixmaps =
            property(connection, service, path, itemInterface, QStringLiteral("IconPixmap"));
        ASSERT_TRUE(pixmaps.isValid());
        const QDBusArgument pixmapArray = pixmaps.value<QDBusArgument>();
        int largest = 0;
        double largestShare = 0;
        pixmapArray.beginArray();
        while (!pixmapArray.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray data;
            pixmapArray.beginStructure();
            pixmapArray >> width >> height >> data;
            pixmapArray.endStructure();
            EXPECT_EQ(width, height);
            int inked = 0;
            // Four bytes make a pixel, with alpha first, so data[i] is the opacity; the cast keeps
            // values above 127 from turning negative. Pixels at 96 or less, such as faint edges,
            // do not count as ink.
            for (int i = 0; i + 3 < data.size(); i += 4)
                inked += static_cast<unsigned char>(data[i]) > 96 ? 1 : 0;
            // Only the largest picture is judged by its share. At 22 by 22, 484 pixels, it takes
            // 49 inked ones to get above 0.1. Since largest starts at 0, the division is reached
            // only with a width above zero.
            if (width > largest) {
                largest = width;
                largestShare = static_cast<double>(inked) / (width * height);
            }
        }
        pixmapArray.endArray();
        EXPECT_GT(largest, 0);
        EXPECT_GT(largestShare, 0.1) << "the figure covers too little of its square";
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("statusItemStarts"));
}

TEST(StatusItemTrayTest, TheItemRegistersWithTheWatcherAndServesItsIconAndMenu) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";

    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("statusItemTrayTest"));
    ASSERT_TRUE(connection.isConnected());
    StandInWatcher watcher;
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllProperties |
                                              QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    {
        // In a block of its own, so the helper has ended before the test lets go of its bus
        // connection.
        Helper helper(display.name(), bus.address());
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
        ASSERT_TRUE(test::waitFor([&] { return !watcher.items().isEmpty(); }, waitMilliseconds))
            << "the status item never registered with the watcher";

        // The item answers at the name it registered, or at its own connection with a path.
        QString service = watcher.items().first();
        QString path = QStringLiteral("/StatusNotifierItem");
        // The path is taken over before service is overwritten with the sender's name; the other
        // way round it would be lost.
        if (service.startsWith(QLatin1Char('/'))) {
            path = service;
            service = watcher.senders.first();
        }
        const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

        // The icon: our picture in every size served. Qt serves square pictures, so the wide
        // picture (glyph and chart) arrives scaled into the middle of each: ink in the middle
        // rows, none in the top row.
        const QVariant pixmaps =
            property(connection, service, path, itemInterface, QStringLiteral("IconPixmap"));
        ASSERT_TRUE(pixmaps.isValid());
        const QDBusArgument pixmapArray = pixmaps.value<QDBusArgument>();
        int served = 0;
        pixmapArray.beginArray();
        while (!pixmapArray.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray data;
            pixmapArray.beginStructure();
            pixmapArray >> width >> height >> data;
            pixmapArray.endStructure();
            ASSERT_GT(width, 0);
            // ASSERT and not EXPECT: alpha() below indexes the data by width and height without
            // checking, so a size that does not fit must end the test here.
            ASSERT_EQ(data.size(), width * height * 4);
            // ARGB32 in network byte order: the alpha byte leads each pixel.
            const auto alpha = [&](int x, int y) {
                // The bytes are char, which may be signed: an alpha of 200 would read as -56 and
                // fail the test for being above 0.
                return static_cast<unsigned char>(data[(y * width + x) * 4]);
            };
            int inkedInTopRow = 0;
            int inkedInMiddleRow = 0;
            for (int x = 0; x < width; ++x) {
                inkedInTopRow += alpha(x, 0) > 0 ? 1 : 0;
                // Looks at five rows around the middle and stops at the first ink, so it counts
                // columns with ink and not pixels. At height 32 these are rows 14 to 18.
                for (int y = height / 2 - 2; y <= height / 2 + 2; ++y)
                    if (alpha(x, y) > 0) {
                        ++inkedInMiddleRow;
                        break;
                    }
            }
            // Smaller pictures are read but not judged. At width 32 the top row has to be empty
            // and more than 8 columns must hold ink near the middle.
            if (width >= 32) {
                EXPECT_EQ(inkedInTopRow, 0) << width << "x" << height;
                EXPECT_GT(inkedInMiddleRow, width / 4) << width << "x" << height;
            }
            ++served;
        }
        pixmapArray.endArray();
        // With an empty array the loop above would not run and so would find nothing wrong.
        EXPECT_GT(served, 0);
        EXPECT_EQ(property(connection, service, path, itemInterface, QStringLiteral("ToolTip")).isValid(),
                  true);

        // The menu, read as a desktop reads it.
        const QVariant menuPath = property(connection, service, path, itemInterface, QStringLiteral("Menu"));
        ASSERT_TRUE(menuPath.isValid());
        QDBusMessage layout = QDBusMessage::createMethodCall(
            service, menuPath.value<QDBusObjectPath>().path(), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("GetLayout"));
        // Parent 0 is the root of the menu, depth -1 asks for all levels below it, and the empty
        // list asks for every property. The reply holds a revision number and then the layout, so
        // the layout is argument 1.
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = connection.call(layout, QDBus::Block, 5000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_EQ(reply.arguments().size(), 2);
        QStringList labels;
        collectLabels(reply.arguments().at(1).value<QDBusArgument>(), labels);
        // Only the presence of these labels matters; their order and further entries are left
        // open. fromUtf8 is needed for the ellipsis, which is not ASCII.
        for (const char* expected : {"Pick Color", "Keep Awake", "Until turned off", "4 hours",
                                     "Show Corvella", "Settings…", "Check for Updates…", "Quit Corvella"})
            EXPECT_TRUE(labels.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                      << labels.join(", ").toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("statusItemTrayTest"));
}

TEST(StatusItemTrayTest, TrayerEmbedsTheIconUsablyAtEveryStartAndAClickReachesIt) {
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (trayer.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "needs trayer and xwininfo";
    test::PrivateXServer display;
    test::PrivateBus bus; // no watcher on it: the icon goes to the X11 tray
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";

    QProcess tray;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
    tray.setProcessEnvironment(environment);
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A bar 24 pixels high at the bottom edge, as wide as its icons ask for. Its height leaves
    // room for the 16 pixels startAndClick demands.
    tray.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--height"),
                        QStringLiteral("24"), QStringLiteral("--widthtype"), QStringLiteral("request")});
    ASSERT_TRUE(tray.waitForStarted(5000));
    // The tray owns its selection once its window is mapped.
    const auto treeHasTray = [&] {
        // Each look runs xwininfo afresh and searches its list of all windows for the name
        // "panel".
        QProcess query;
        query.setProcessEnvironment(environment);
        query.start(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")});
        query.waitForFinished(5000);
        return query.readAllStandardOutput().contains("panel");
    };
    // The result is not checked: this only gives the tray a head start, and whether the icon gets
    // docked is decided by the waits in startAndClick.
    test::waitFor(treeHasTray, 5000);

    Display client(display.name());
    ASSERT_TRUE(client.isConnected());
    for (int start = 1; start <= 5; ++start)
        startAndClick(display.name(), bus.address(), client, start);

    tray.terminate();
    if (!tray.waitForFinished(5000)) {
        tray.kill();
        tray.waitForFinished(5000);
    }
}

// A watcher on the test's own connection to the private bus, ended with the test.
class WatcherOnBus {
public:
    // QtDBus keeps connections by name and returns the existing one for a name in use, so each
    // instance alive at the same time needs its own.
    explicit WatcherOnBus(const QString& address, const QString& name)
        : name_(name), connection_(QDBusConnection::connectToBus(address, name)) {}
    // The name is given up first, so the helper sees the watcher leave the bus while the object
    // behind it still exists. The watcher member itself is destroyed only after this body has run.
    ~WatcherOnBus() {
        connection_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        connection_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(name_);
    }
    // Stops at the first step that fails. The name comes last because it announces the watcher: a
    // helper already waiting may register at once and must find the object.
    bool start() {
        return connection_.isConnected() &&
               connection_.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllProperties |
                                              QDBusConnection::ExportAllSignals) &&
               connection_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    QDBusConnection& connection() { return connection_; }
    // The bus name of the item that registered last; its object is at /StatusNotifierItem.
    QString item() const { return watcher.senders.isEmpty() ? QString() : watcher.senders.last(); }
    // Calls `method` of the item's `interface` at `path`; the answer.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        // Addressed to whoever registered last, so a test must wait for a registration before it
        // calls this.
        QDBusMessage message = QDBusMessage::createMethodCall(item(), path, interface, method);
        message.setArguments(arguments);
        return connection_.call(message, QDBus::Block, 5000);
    }

    // Public so that tests can read the registrations and emit its signals directly.
    StandInWatcher watcher;

private:
    QString name_;
    QDBusConnection connection_;
};

TEST(StatusItemTrayTest, TheItemGivesItsGlyphByNameAndActivateOrItsMenuOpensThePanel) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    WatcherOnBus host(bus.address(), QStringLiteral("statusItemByName"));
    ASSERT_TRUE(host.start());
    const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
    const QString itemPath = QStringLiteral("/StatusNotifierItem");
    const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

    // How the desktop may ask for the panel: a click (Activate, a double click where a click opens
    // the menu), the middle button, or the menu's own entry.
    for (const char* way : {"Activate", "SecondaryActivate", "Open Panel"}) {
        // The watcher outlives the three helpers, so a registration is recognised by growth: the
        // second round starts with at least one entry and waits for another.
        const int before = host.watcher.senders.size();
        Helper helper(display.name(), bus.address(), {QStringLiteral("glyph")});
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
        ASSERT_TRUE(test::waitFor([&] { return host.watcher.senders.size() > before; }, waitMilliseconds))
            << "never registered";

        // The icon by name, a symbolic one, its file in the icon theme where the item says (in
        // hicolor's layout, which Plasma needs), under a name that drops to no other icon's when
        // its last parts are cut off (desktops try that); no picture beside it.
        const QString name =
            property(host.connection(), host.item(), itemPath, itemInterface, QStringLiteral("IconName"))
                .toString();
        const QString folder =
            property(host.connection(), host.item(), itemPath, itemInterface, QStringLiteral("IconThemePath"))
                .toString();
        EXPECT_TRUE(name.endsWith(QStringLiteral("-symbolic"))) << name.toStdString();
        // A name such as "corvella-status-symbolic" could be cut back at its hyphens to
        // "corvella", the application's own icon.
        EXPECT_FALSE(name.startsWith(QStringLiteral("corvella-"))) << name.toStdString();
        QFile file(folder + QStringLiteral("/hicolor/scalable/status/") + name + QStringLiteral(".svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_TRUE(file.readAll().contains("<path fill="));
        QFile index(folder + QStringLiteral("/hicolor/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly)) << index.fileName().toStdString();
        const QByteArray theme = index.readAll();
        // The line break is part of the text looked for, so this holds only if no other directory
        // follows in the list.
        EXPECT_TRUE(theme.contains("Directories=scalable/status\n")) << theme.toStdString();
        EXPECT_TRUE(theme.contains("[scalable/status]\n")) << theme.toStdString();
        const QDBusArgument pixmaps =
            property(host.connection(), host.item(), itemPath, itemInterface, QStringLiteral("IconPixmap"))
                .value<QDBusArgument>();
        pixmaps.beginArray();
        EXPECT_TRUE(pixmaps.atEnd()) << "a picture as well as the name";
        pixmaps.endArray();
        // True would tell the desktop to show the menu on a click and not to call Activate.
        EXPECT_FALSE(
            property(host.connection(), host.item(), itemPath, itemInterface, QStringLiteral("ItemIsMenu"))
                .toBool());

        if (std::string(way) == "Open Panel") {
            const QString menuPath =
                property(host.connection(), host.item(), itemPath, itemInterface, QStringLiteral("Menu"))
                    .value<QDBusObjectPath>()
                    .path();
            // Gives the program the chance to bring the menu up to date before its layout is read;
            // 0 is the root of the menu.
            ASSERT_EQ(host.call(menuPath, menuInterface, QStringLiteral("AboutToShow"), {0}).type(),
                      QDBusMessage::ReplyMessage);
            const QDBusMessage layout =
                host.call(menuPath, menuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
            ASSERT_EQ(layout.arguments().size(), 2) << layout.errorMessage().toStdString();
            std::vector<std::pair<int, QString>> entries;
            collectEntries(layout.arguments().at(1).value<QDBusArgument>(), entries);
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries.front().second, QStringLiteral("Open Panel"));
            // The ids come from the layout just read, as they are not fixed. The types have to
            // match the method's signature: the data must be wrapped as a variant and the time
            // must be unsigned, hence 0u. The answer is not checked, since the panel showing below
            // is the proof.
            host.call(menuPath, menuInterface, QStringLiteral("Event"),
                      {entries.front().first, QStringLiteral("clicked"),
                       QVariant::fromValue(QDBusVariant(QString())), 0u});
        } else {
            // The two numbers are the screen position that both methods take as a hint.
            const QDBusMessage reply =
                host.call(itemPath, itemInterface, QString::fromLatin1(way), {100, 10});
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        }
        EXPECT_TRUE(helper.waitForLine(QStringLiteral("panel shown"))) << way << ": the panel did not open\n"
                                                                       << helper.output().toStdString();
    }
}

TEST(StatusItemTrayTest, AWatcherThatStartsLaterTakesTheItem) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    // Started with neither a watcher nor an X11 tray, so the item has to come up without any
    // status area and keep looking for one.
    Helper helper(display.name(), bus.address(), {QStringLiteral("glyph")});
    ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
    // The desktop's extension is turned on, or its panel starts again.
    for (int start = 1; start <= 2; ++start) {
        // Destroyed at the end of each round, which takes the name off the bus. To the helper the
        // second round is therefore a desktop whose panel started again.
        WatcherOnBus host(bus.address(), QStringLiteral("statusItemLater%1").arg(start));
        ASSERT_TRUE(host.start());
        ASSERT_TRUE(test::waitFor([&] { return !host.watcher.senders.isEmpty(); }, waitMilliseconds))
            << "start " << start << ": the item never registered\n"
            << helper.output().toStdString();
        // Redrawn for its new host: the icon by name from now on.
        EXPECT_TRUE(test::waitFor(
            [&] {
                // Asked again and again because registration can come before the redraw; until
                // then the name may still be empty.
                return property(host.connection(), host.item(), QStringLiteral("/StatusNotifierItem"),
                                QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("IconName"))
                    .toString()
                    .endsWith(QStringLiteral("-symbolic"));
            },
            waitMilliseconds))
            << "start " << start;
    }
    EXPECT_GE(helper.count(QStringLiteral("host notifier")), 2);
}

// The host lets the item go while both still run (as GNOME's extension does when it could not read
// the item in time): the item registers again, and a host that keeps dropping it is not asked
// without end.
TEST(StatusItemTrayTest, AnItemTheHostDropsRegistersAgainAFewTimes) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    WatcherOnBus host(bus.address(), QStringLiteral("statusItemDropped"));
    ASSERT_TRUE(host.start());
    Helper helper(display.name(), bus.address(), {QStringLiteral("glyph")});
    ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
    ASSERT_TRUE(test::waitFor([&] { return host.watcher.senders.size() == 1; }, waitMilliseconds))
        << helper.output().toStdString();
    // The signal has to carry the same string the item registered with, as that is how the item
    // can tell that it is meant.
    const QString service = host.watcher.items().last();
    // Another item's leaving is none of its business.
    emit host.watcher.StatusNotifierItemUnregistered(QStringLiteral("org.kde.StatusNotifierItem-1-1"));
    // Expected to run its full 1.5 seconds without a new entry.
    EXPECT_FALSE(test::waitFor([&] { return host.watcher.senders.size() > 1; }, 1500));
    // Each of the first three drops is answered: waited for as long as a busy machine takes.
    for (int drop = 1; drop <= 3; ++drop) {
        // The first registration makes one entry, so drop 1 waits for two, drop 2 for three and
        // drop 3 for four. Waiting for each answer keeps the drops apart, so none is emitted while
        // the item is still registering.
        emit host.watcher.StatusNotifierItemUnregistered(service);
        EXPECT_TRUE(test::waitFor([&] { return host.watcher.senders.size() > drop; }, waitMilliseconds))
            << "drop " << drop << " was not answered\n"
            << helper.output().toStdString();
    }
    // The fourth within the minute is not.
    emit host.watcher.StatusNotifierItemUnregistered(service);
    // Four entries exist already, so a fifth would show that the limit on registering again does
    // not hold.
    EXPECT_FALSE(test::waitFor([&] { return host.watcher.senders.size() > 4; }, 3000));
    EXPECT_EQ(host.watcher.senders.size(), 4) << "registered once, then again after each of three drops";
    EXPECT_EQ(host.watcher.items().last(), service);
}

TEST(StatusItemTrayTest, AnX11TrayThatStartsLaterDocksTheIcon) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    Helper helper(display.name(), bus.address(), {QStringLiteral("glyph")});
    ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
    TrayStandIn tray(display.name(), {});
    ASSERT_TRUE(tray.waitUntilReady());
    EXPECT_TRUE(helper.waitForLine(QStringLiteral("placed "))) << helper.output().toStdString();
    EXPECT_TRUE(helper.waitForLine(QStringLiteral("host x11")));
}

TEST(StatusItemTrayTest, OnADarkTrayerWithoutColoursTheIconIsDrawnLight) {
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty())
        GTEST_SKIP() << "needs trayer";
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    QProcess tray;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
    tray.setProcessEnvironment(environment);
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The tint 0x202020 has a brightness of 32 on the scale of Display::brightness, well below the
    // 80 demanded of the bar further down.
    tray.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--height"),
                        QStringLiteral("24"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--transparent"), QStringLiteral("true"), QStringLiteral("--alpha"),
                        QStringLiteral("0"), QStringLiteral("--tint"), QStringLiteral("0x202020")});
    ASSERT_TRUE(tray.waitForStarted(5000));
    Display client(display.name());
    ASSERT_TRUE(client.isConnected());
    for (int start = 1; start <= 3; ++start) {
        Helper helper(display.name(), bus.address(), {QStringLiteral("glyph")});
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("placed "))) << helper.output().toStdString();
        QString window;
        for (const QString& text : helper.output().split(QLatin1Char('\n')))
            if (text.startsWith(QStringLiteral("tray-window ")))
                window = text.mid(12).trimmed();
        // Without a window line this gives 0, for which placeOf finds nothing, so the wait below
        // runs out and `seen` stays false.
        const std::uint32_t id = window.toUInt(nullptr, 16);
        // The bar is dark; the glyph on it must be light, once drawn in its ink.
        bool seen = false;
        std::vector<int> pixels;
        test::waitFor(
            [&] {
                const std::optional<Display::Place> place = client.placeOf(id);
                if (!place)
                    return false;
                pixels = client.brightness(place->onScreen);
                if (pixels.empty())
                    return false;
                // A copy is sorted; `pixels` keeps the last picture for the failure message.
                std::vector<int> sorted = pixels;
                std::sort(sorted.begin(), sorted.end());
                // The middle value speaks for the bar and the highest for the glyph. Of the 576
                // pixels of a 24 by 24 icon at least 289 must be below 80, and at least one above
                // 180. Dark ink on the dark bar fails the second condition, a light background the
                // first.
                seen = sorted[sorted.size() / 2] < 80 && sorted.back() > 180;
                return seen;
            },
            waitMilliseconds);
        EXPECT_TRUE(seen) << "start " << start << ": no light ink on the dark bar ("
                          << (pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end()))
                          << " at brightest)";
    }
    // Stopped here while the X server is still running, since the display declared above outlives
    // it.
    tray.terminate();
    if (!tray.waitForFinished(5000)) {
        tray.kill();
        tray.waitForFinished(5000);
    }
}

#include "StatusItemTrayTests.moc"
