/*
 * Calls the GNOME Shell extension over D-Bus and passes its signals on as Qt signals. Each request
 * is built by `methodCall`, blocks until the reply or its timeout, and yields either the value
 * read from the reply or a `Failure` chosen by `failureOf`. `claimProgramName` also connects the
 * D-Bus signals, so nothing is emitted before it has run with a connected bus. The answer of
 * `isRunning` is remembered in `running_` until `onOwnerChanged` clears it.
 */
#include "Host/Linux/Shell/GnomeShellWindowTools.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QVariantMap>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::host {

namespace {

using Failure = GnomeShellWindowTools::Failure;

// Sorts a reply by its D-Bus error name. A timeout matches none of the names and ends as `failed`;
// so does a normal reply that lacks the expected arguments, whose error name is empty.
Failed<Failure> failureOf(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    const std::string text = reply.errorMessage().toStdString();
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return {Failure::refused, "the window tools refused this process: " + text};
    // Either nobody owns the service name, or its owner does not offer the object or method;
    // callers see both as not running.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return {Failure::notRunning, "the window tools are not running in GNOME Shell"};
    // The error name alone is too broad, so the text must match exactly; other invalid arguments
    // end as `failed`.
    if (name == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs") && text == "no such window")
        return {Failure::noWindow, "the window is gone"};
    return {Failure::failed, "the window tools failed: " + text};
}

// The type inside each QVariant decides the D-Bus type sent, so callers must pass exactly the
// types the extension expects.
QDBusMessage methodCall(const char* method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(GnomeShellWindowTools::serviceName),
        QString::fromLatin1(GnomeShellWindowTools::objectPath),
        QString::fromLatin1(GnomeShellWindowTools::interfaceName), QString::fromLatin1(method));
    call.setArguments(arguments);
    return call;
}

// The value `key` of an a{sv} entry, unwrapped.
QVariant valueOf(const QVariantMap& entry, const char* key) {
    // A missing key gives an invalid QVariant, which the conversions in `windowOf` turn into 0,
    // false or an empty string.
    QVariant value = entry.value(QString::fromLatin1(key));
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Never fails: an entry without "title" or "pid" still gives a window, with an empty title or pid
// 0.
GnomeShellWindowTools::Window windowOf(const QVariantMap& entry) {
    GnomeShellWindowTools::Window window;
    window.id = valueOf(entry, "id").toULongLong();
    window.title = valueOf(entry, "title").toString().toStdString();
    window.appId = valueOf(entry, "appId").toString().toStdString();
    window.appName = valueOf(entry, "appName").toString().toStdString();
    window.wmClass = valueOf(entry, "wmClass").toString().toStdString();
    window.pid = valueOf(entry, "pid").toInt();
    window.native = valueOf(entry, "native").toBool();
    window.xid = valueOf(entry, "xid").toUInt();
    window.workspace = valueOf(entry, "workspace").toInt();
    window.minimized = valueOf(entry, "minimized").toBool();
    window.above = valueOf(entry, "above").toBool();
    window.focused = valueOf(entry, "focused").toBool();
    window.stacking = valueOf(entry, "stacking").toInt();
    window.x = valueOf(entry, "x").toInt();
    window.y = valueOf(entry, "y").toInt();
    window.width = valueOf(entry, "width").toInt();
    window.height = valueOf(entry, "height").toInt();
    return window;
}

} // namespace

// Only stores the bus; the name and the signals wait for `claimProgramName`.
GnomeShellWindowTools::GnomeShellWindowTools(BusOnDemand bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

GnomeShellWindowTools::~GnomeShellWindowTools() {
    // Both "never asked" and "refused" read as false here, so only a name this object obtained is
    // given back.
    if (claimed_.value_or(false))
        bus_.get().unregisterService(QString::fromLatin1(programName));
}

bool GnomeShellWindowTools::claimProgramName() {
    // Success is remembered and returned without asking the bus again; a refusal is retried at
    // each call.
    if (!claimed_.value_or(false)) {
        QDBusConnection& bus = bus_.get();
        claimed_ = bus.isConnected() && bus.registerService(QString::fromLatin1(programName));
        // Connected once for the object's life, even when the name was refused, so that a retry
        // only has to ask for the name.
        if (!listening_ && bus.isConnected()) {
            listening_ = true;
            const QString service = QString::fromLatin1(serviceName);
            const QString path = QString::fromLatin1(objectPath);
            const QString interface = QString::fromLatin1(interfaceName);
            // SLOT names the slot as text that the compiler does not check against the class: a
            // renamed slot or a changed parameter must be changed here as well.
            bus.connect(service, path, interface, QStringLiteral("WindowsChanged"), this,
                        SLOT(onWindowsChanged()));
            bus.connect(service, path, interface, QStringLiteral("FocusChanged"), this,
                        SLOT(onFocusChanged(quint64)));
            bus.connect(service, path, interface, QStringLiteral("DragBegan"), this,
                        SLOT(onDragBegan(QStringList)));
            bus.connect(service, path, interface, QStringLiteral("DragMoved"), this,
                        SLOT(onDragMoved(int, int)));
            bus.connect(service, path, interface, QStringLiteral("DragEnded"), this, SLOT(onDragEnded()));
            bus.connect(service, path, interface, QStringLiteral("SwitcherShortcut"), this,
                        SLOT(onSwitcherShortcut(quint32)));
            bus.connect(service, path, interface, QStringLiteral("SwitcherKey"), this,
                        SLOT(onSwitcherKey(quint32, quint32, bool)));
            bus.connect(service, path, interface, QStringLiteral("SwitcherClick"), this,
                        SLOT(onSwitcherClick(int, int)));
            // This one comes from the bus itself, not from the extension, and tells when the
            // extension's name gains or loses its owner.
            bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                        SLOT(onOwnerChanged(QString, QString, QString)));
        }
    }
    return *claimed_;
}

bool GnomeShellWindowTools::isRunning() {
    // Any failure of the probe counts as not running, a refusal included. A focused window of 0 is
    // still a good answer.
    if (!running_) {
        // A short wait: at launch the shell is there or it is not.
        running_ = focusedWindow().ok();
    }
    return *running_;
}

Expected<GnomeShellWindowTools::Windows, Failure> GnomeShellWindowTools::windows() {
    const QDBusMessage reply = bus_.get().call(methodCall("GetWindows", {}), QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return failureOf(reply);
    Windows result;
    // An array of maps arrives undecoded, as a QDBusArgument that must be read in order between
    // `beginArray` and `endArray`.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    bool first = true;
    while (!list.atEnd()) {
        QVariantMap entry;
        list >> entry;
        result.windows.push_back(windowOf(entry));
        // The workspace figures travel inside the window entries and are taken from the first.
        // With no windows the defaults stay: current workspace 0, count 1.
        if (first) {
            result.currentWorkspace = valueOf(entry, "currentWorkspace").toInt();
            // A missing or zero count becomes 1, so there is at least one workspace.
            result.workspaceCount = std::max(1, valueOf(entry, "workspaceCount").toInt());
            first = false;
        }
    }
    list.endArray();
    return result;
}

Expected<std::uint64_t, Failure> GnomeShellWindowTools::focusedWindow() {
    const QDBusMessage reply = bus_.get().call(methodCall("GetFocusedWindow", {}), QDBus::Block, 2000);
    // The argument check comes before `first()`, which must not be called on an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return failureOf(reply);
    return std::uint64_t(reply.arguments().first().toULongLong());
}

// For methods whose success carries no value: any normal reply is success, and its arguments are
// ignored.
Done<Failure> GnomeShellWindowTools::callDone(const char* method, const QList<QVariant>& arguments,
                                              int timeoutMs) {
    const QDBusMessage reply = bus_.get().call(methodCall(method, arguments), QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return failureOf(reply);
    return done;
}

Done<Failure> GnomeShellWindowTools::activate(std::uint64_t window) {
    // `std::uint64_t` is `unsigned long` on 64-bit Linux, which Qt D-Bus does not marshal; as
    // `qulonglong` the id goes out as an unsigned 64-bit integer. The other calls that take a
    // window do the same.
    return callDone("Activate", {QVariant::fromValue(qulonglong(window))});
}

Done<Failure> GnomeShellWindowTools::minimize(std::uint64_t window) {
    return callDone("Minimize", {QVariant::fromValue(qulonglong(window))});
}

Done<Failure> GnomeShellWindowTools::unminimize(std::uint64_t window) {
    return callDone("Unminimize", {QVariant::fromValue(qulonglong(window))});
}

// Sends no window id: the choice of application is left to the shell.
Done<Failure> GnomeShellWindowTools::minimizeFrontApplication() {
    return callDone("MinimizeFrontApp");
}

Done<Failure> GnomeShellWindowTools::makeAbove(std::uint64_t window) {
    return callDone("MakeAbove", {QVariant::fromValue(qulonglong(window))});
}

Done<Failure> GnomeShellWindowTools::unmakeAbove(std::uint64_t window) {
    return callDone("UnmakeAbove", {QVariant::fromValue(qulonglong(window))});
}

Expected<GnomeShellWindowTools::Picture, Failure>
GnomeShellWindowTools::takePicture(std::uint64_t window, int maxWidth, int maxHeight) {
    // The picture travels through an anonymous file in memory, so its bytes stay out of the D-Bus
    // message. MFD_CLOEXEC keeps the descriptor from programs this process starts.
    const int memory = ::memfd_create("corvella-window-picture", MFD_CLOEXEC);
    if (memory < 0)
        return Failed<Failure>{Failure::failed, "no memory file for the picture"};
    // The wrapper duplicates the descriptor and closes its duplicate itself; `memory` stays owned
    // here and must be closed on every way out.
    const QDBusUnixFileDescriptor descriptor(memory); // a copy of it goes to the shell
    // The file is read only after this reply, which marks the writing as finished. The wait is
    // longer than the usual 2000 ms.
    const QDBusMessage reply =
        bus_.get().call(methodCall("TakePicture", {QVariant::fromValue(qulonglong(window)), maxWidth,
                                                   maxHeight, QVariant::fromValue(descriptor)}),
                        QDBus::Block, 5000);
    // The reply must carry both width and height.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        ::close(memory);
        return failureOf(reply);
    }
    Picture picture{
        .width = reply.arguments().at(0).toInt(), .height = reply.arguments().at(1).toInt(), .png = {}};
    struct stat status {};
    // The file's size tells how much was written; an empty file skips the reading and ends in the
    // failure below.
    if (::fstat(memory, &status) == 0 && status.st_size > 0) {
        picture.png.resize(std::size_t(status.st_size));
        std::size_t read = 0;
        while (read < picture.png.size()) {
            // The duplicate shares its file position with `memory`, and writing may have moved it;
            // `pread` takes its own offset and is not affected. If 5000 bytes are wanted and the
            // first read gives 4096, the next asks for 904 at offset 4096.
            const ssize_t got =
                ::pread(memory, picture.png.data() + read, picture.png.size() - read, off_t(read));
            // End of file or an error stops the loop with what has been read so far.
            if (got <= 0)
                break;
            read += std::size_t(got);
        }
        // Cuts off the zero bytes that `resize` put where nothing was read.
        picture.png.resize(read);
    }
    ::close(memory);
    // A normal reply is not enough: without any bytes the call still fails.
    if (picture.png.empty())
        return Failed<Failure>{Failure::failed, "the shell wrote no picture"};
    return picture;
}

Done<Failure> GnomeShellWindowTools::paste(std::uint64_t window, const std::string& keys) {
    // `keys` is passed on as it is; its form is not checked on this side.
    return callDone("Paste", {QVariant::fromValue(qulonglong(window)), QString::fromStdString(keys)});
}

Expected<std::pair<int, int>, Failure> GnomeShellWindowTools::pointer() {
    const QDBusMessage reply = bus_.get().call(methodCall("GetPointer", {}), QDBus::Block, 2000);
    // Both coordinates must be there before `at(1)` is read.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return failureOf(reply);
    return std::pair<int, int>{reply.arguments().at(0).toInt(), reply.arguments().at(1).toInt()};
}

// The result has three cases: a failed call, an answer of false and an answer of true. Callers
// must test both levels, as in `grabbed && *grabbed`.
Expected<bool, Failure> GnomeShellWindowTools::callBool(const char* method,
                                                        const QList<QVariant>& arguments) {
    const QDBusMessage reply = bus_.get().call(methodCall(method, arguments), QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return failureOf(reply);
    return reply.arguments().first().toBool();
}

Expected<bool, Failure> GnomeShellWindowTools::grabSwitcherKeys(const QStringList& accelerators) {
    // The braces make the whole list one argument, an array of strings, rather than one argument
    // for each accelerator.
    return callBool("GrabSwitcherKeys", {accelerators});
}

Done<Failure> GnomeShellWindowTools::ungrabSwitcherKeys() {
    return callDone("UngrabSwitcherKeys");
}

Expected<bool, Failure> GnomeShellWindowTools::beginSwitch() {
    // Success of the call alone does not mean the keyboard was taken; the value inside tells that.
    return callBool("BeginSwitch");
}

Done<Failure> GnomeShellWindowTools::endSwitch() {
    return callDone("EndSwitch");
}

// Returns the shell's raw mask; `GnomeShellKeyboardTap::flagsOf` turns it into the tap's flags.
Expected<std::uint32_t, Failure> GnomeShellWindowTools::modifiers() {
    const QDBusMessage reply = bus_.get().call(methodCall("GetModifiers", {}), QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return failureOf(reply);
    return std::uint32_t(reply.arguments().first().toUInt());
}

// The slots from here to `onDragEnded` only re-emit: the D-Bus connection finds them by name,
// while users of the class connect to the typed Qt signals.
void GnomeShellWindowTools::onSwitcherShortcut(quint32 modifiers) {
    emit switcherShortcut(modifiers);
}

void GnomeShellWindowTools::onSwitcherKey(quint32 keycode, quint32 modifiers, bool pressed) {
    emit switcherKey(keycode, modifiers, pressed);
}

void GnomeShellWindowTools::onSwitcherClick(int x, int y) {
    emit switcherClick(x, y);
}

void GnomeShellWindowTools::onWindowsChanged() {
    emit windowsChanged();
}

void GnomeShellWindowTools::onFocusChanged(quint64 window) {
    emit focusChanged(window);
}

// The types arrive as an array of strings, so the slot's QStringList has to match the text given
// to `connect`.
void GnomeShellWindowTools::onDragBegan(const QStringList& types) {
    emit dragBegan(types);
}

void GnomeShellWindowTools::onDragMoved(int x, int y) {
    emit dragMoved(x, y);
}

void GnomeShellWindowTools::onDragEnded() {
    emit dragEnded();
}

void GnomeShellWindowTools::onOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    // The bus reports changes for every name on it, so the others are dropped here.
    if (name != QLatin1String(serviceName))
        return;
    // An empty new owner means that the name was given up. A restart of the shell can thus give
    // false first and then true.
    const bool running = !newOwner.isEmpty();
    // A shell that comes back is asked again on the next use (it may refuse this process).
    running_.reset();
    // Emitted after the reset, so that a listener calling `isRunning` asks the shell again instead
    // of getting the old answer.
    emit runningChanged(running);
}

} // namespace corvella::host
