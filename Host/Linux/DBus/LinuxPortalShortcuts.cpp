/*
 * Binds the program's global shortcuts through the desktop portal and passes each press on by its
 * id. setShortcuts stores the set and posts one bind, which closes any session there is and makes
 * a new one. The portal's results arrive as Response signals on a request path worked out
 * beforehand; the session's answer either lists the bound shortcuts already or leads to a second
 * request, BindShortcuts. serial_ numbers the bindings so that late replies to an earlier one are
 * ignored, and one request at a time is listened to. A binding that gets an answer ends in
 * takeAnswer or fail, which report through bound_.
 */
#include "Host/Linux/DBus/LinuxPortalShortcuts.h"

#include "Host/Linux/GnomeDesktop.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace corvella::host {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

void registerTypes() {
    // The static's initializer runs once per process, so constructing further objects registers
    // nothing again.
    static const bool registered = [] {
        // QtDBus finds a slot's argument types by name: until registered, a slot taking an object
        // path cannot be connected to a signal.
        qRegisterMetaType<QDBusObjectPath>();
        // These two let QtDBus carry the struct and its list, through the stream operators below,
        // as (sa{sv}) and a(sa{sv}).
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    (void)registered;
}

// The object path the portal gives the request made with `token`: the caller's unique name
// without ":" and with "." as "_".
QString requestPath(const QDBusConnection& connection, const QString& token) {
    // For example, the unique name ":1.42" and the token "corvella3" give
    // "/org/freedesktop/portal/desktop/request/1_42/corvella3".
    QString sender = connection.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

// The id and then the properties form one D-Bus structure; the reading operator must take them in
// the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

LinuxPortalShortcuts::LinuxPortalShortcuts(BusOnDemand connection, bool offeredHere)
    : connection_(std::move(connection)), offeredHere_(offeredHere) {
    // The types must be known before the first slot is connected or the first list is sent, so
    // this comes ahead of everything else.
    registerTypes();
}

LinuxPortalShortcuts::LinuxPortalShortcuts()
    : LinuxPortalShortcuts(BusOnDemand::session(), desktopNames(std::getenv("XDG_CURRENT_DESKTOP"), "KDE")) {}

// The Close call is sent without waiting for its reply, so destruction does not block on the
// portal.
LinuxPortalShortcuts::~LinuxPortalShortcuts() {
    stopListening();
    if (!session_.isEmpty())
        closeSession();
}

// Turns "<Control><Alt>t" into "CTRL+ALT+t", keeping the modifiers' order and the key's spelling.
// An unclosed bracket, a modifier other than the four known ones, or modifiers with no key after
// them give nothing.
std::optional<std::string> LinuxPortalShortcuts::triggerOf(const std::string& accelerator) {
    std::string_view rest(accelerator);
    std::string modifiers;
    while (!rest.empty() && rest.front() == '<') {
        const std::size_t end = rest.find('>');
        if (end == std::string_view::npos)
            return std::nullopt;
        // In "<Shift>v" the ">" is at index 6, so the five characters from index 1 are the name
        // and seven are then removed, leaving "v".
        const std::string_view modifier = rest.substr(1, end - 1);
        if (modifier == "Control")
            modifiers += "CTRL+";
        else if (modifier == "Alt")
            modifiers += "ALT+";
        else if (modifier == "Shift")
            modifiers += "SHIFT+";
        else if (modifier == "Super")
            modifiers += "LOGO+";
        else
            return std::nullopt;
        rest.remove_prefix(end + 1);
    }
    if (rest.empty())
        return std::nullopt;
    return modifiers + std::string(rest);
}

bool LinuxPortalShortcuts::isOffered() {
    if (!offered_) {
        // "No" is stored before asking, so a missing bus or a failed call is remembered as well
        // and not tried again.
        offered_ = false;
        QDBusConnection& connection = connection_.get();
        if (offeredHere_ && connection.isConnected()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"));
            get << shortcutsInterface << QStringLiteral("version");
            // The first call may block for up to five seconds; later ones return the stored
            // answer.
            const QDBusReply<QDBusVariant> version = connection.call(get, QDBus::Block, 5000);
            offered_ = version.isValid() && version.value().variant().toUInt() >= 1;
        }
    }
    return *offered_;
}

void LinuxPortalShortcuts::setShortcuts(std::vector<Shortcut> shortcuts) {
    // An unchanged set with a session needs no work. Without a session the same set is bound
    // again, which is how a failed session can be retried; after a declined BindShortcuts the
    // session is still there, so the same set is not asked for twice.
    if (shortcuts == shortcuts_ && !session_.isEmpty())
        return;
    shortcuts_ = std::move(shortcuts);
    // The bind already posted reads shortcuts_ when it runs, so it takes the newest set.
    if (bindPending_)
        return;
    bindPending_ = true;
    lifetime_.handle().post(mainQueue_, [this] {
        // Cleared before binding, so that a set given from here on posts a bind of its own.
        bindPending_ = false;
        bind();
    });
}

void LinuxPortalShortcuts::fail(const std::string& problem) {
    // Stored before bound_ is called, since its receiver may read problem().
    problem_ = problem;
    std::fprintf(stderr, "corvella: the desktop portal did not take the global shortcuts: %s\n",
                 problem.c_str());
    if (bound_)
        bound_(false);
}

// Has to run before the request is sent: the path follows from the token, so the response cannot
// arrive before anyone listens.
QString LinuxPortalShortcuts::listen(const QString& token, const char* slot) {
    stopListening();
    listenedPath_ = requestPath(connection_.get(), token);
    listenedSlot_ = slot;
    connection_.get().connect(QString(), listenedPath_, requestInterface, QStringLiteral("Response"), this,
                              slot);
    return listenedPath_;
}

void LinuxPortalShortcuts::stopListening() {
    if (listenedPath_.isEmpty())
        return;
    // Disconnecting needs the same path and slot as connecting did, which is why listen keeps
    // both.
    connection_.get().disconnect(QString(), listenedPath_, requestInterface, QStringLiteral("Response"), this,
                                 listenedSlot_);
    listenedPath_.clear();
    listenedSlot_ = nullptr;
}

QDBusPendingCall LinuxPortalShortcuts::closeSession() {
    // The message is built from session_ before that is cleared. The triggers go with it, as they
    // describe what the closed session held.
    QDBusPendingCall closing = connection_.get().asyncCall(
        QDBusMessage::createMethodCall(portalService, session_, sessionInterface, QStringLiteral("Close")));
    session_.clear();
    triggers_.clear();
    return closing;
}

QList<PortalShortcut> LinuxPortalShortcuts::portalShortcuts() const {
    QList<PortalShortcut> shortcuts;
    for (const Shortcut& shortcut : shortcuts_) {
        QVariantMap properties{{QStringLiteral("description"), QString::fromStdString(shortcut.description)}};
        // A shortcut without a preference goes out without the property, not with an empty one.
        if (!shortcut.preferredTrigger.empty())
            properties.insert(QStringLiteral("preferred_trigger"),
                              QString::fromStdString(shortcut.preferredTrigger));
        shortcuts.append({QString::fromStdString(shortcut.id), properties});
    }
    return shortcuts;
}

// The reply to the call itself matters only when it is an error; the outcome comes later as the
// Response signal that listen waits for.
void LinuxPortalShortcuts::call(QDBusMessage message) {
    auto* watcher = new QDBusPendingCallWatcher(connection_.get().asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial = serial_](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // If call 3 fails after bind has moved on to 4, its error must not stop the
                // listening for 4, so it is dropped.
                if (call->isError() && serial == serial_) {
                    stopListening();
                    fail(call->error().message().toStdString());
                }
            });
}

void LinuxPortalShortcuts::bind() {
    // A request still under way is for a set that is no longer wanted.
    stopListening();
    // From here on, replies that carry an earlier number count as outdated.
    ++serial_;
    if (session_.isEmpty()) {
        createSession();
        return;
    }
    // The fresh session takes the old one's name: it is made once the portal has closed the old one.
    auto* watcher = new QDBusPendingCallWatcher(closeSession(), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial = serial_](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // If another bind ran while Close was under way, it found session_ empty and
                // created the session itself; this reply is then outdated and must not create a
                // second one. An error from Close is not looked at: the new session is made either
                // way.
                if (serial == serial_)
                    createSession();
            });
}

void LinuxPortalShortcuts::createSession() {
    // bind has closed the old session by now, so an empty set ends here with nothing bound and
    // without a call of bound_.
    if (shortcuts_.empty())
        return;
    QDBusConnection& connection = connection_.get();
    // Connected once and kept across sessions, as onActivatedSignal checks the session itself.
    // After a failure the next session tries again.
    if (!listeningForPresses_) {
        // Presses count only from the portal itself, whichever connection holds its name.
        listeningForPresses_ = connection.connect(
            portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
            SLOT(onActivatedSignal(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        if (!listeningForPresses_)
            std::fprintf(stderr, "corvella: the desktop portal's shortcut presses cannot be heard\n");
    }
    // The serial gives each binding its own request path, so a late response to an older request
    // reaches a path nobody listens to.
    const QString token = QStringLiteral("corvella%1").arg(serial_);
    listen(token, SLOT(onSessionResponse(uint, QVariantMap)));
    QDBusMessage create = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface,
                                                         QStringLiteral("CreateSession"));
    // The set goes with the session too: a portal that binds what the session is made with (KDE
    // Plasma 5.27's) answers the list there, and binds nothing later without opening its settings.
    // The session's name is the same at every start: the desktop keeps the shortcuts under it.
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), QString::fromUtf8(sessionName)},
                          {QStringLiteral("shortcuts"), QVariant::fromValue(portalShortcuts())}};
    call(create);
}

void LinuxPortalShortcuts::onSessionResponse(uint response, const QVariantMap& results) {
    stopListening();
    if (response != 0) {
        fail("no session was made");
        return;
    }
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // The handle is accepted both as an object path and as a plain string.
    session_ = handle.canConvert<QDBusObjectPath>() && handle.userType() == qMetaTypeId<QDBusObjectPath>()
                   ? handle.value<QDBusObjectPath>().path()
                   : handle.toString();
    if (session_.isEmpty()) {
        fail("the portal named no session");
        return;
    }
    if (results.contains(QStringLiteral("shortcuts"))) {
        // The portal bound the set with the session and answered what it holds.
        takeAnswer(results);
        return;
    }
    // The second request of the same binding needs a path of its own: "corvella3_bind" beside
    // "corvella3".
    const QString token = QStringLiteral("corvella%1_bind").arg(serial_);
    listen(token, SLOT(onBindResponse(uint, QVariantMap)));
    QDBusMessage bindCall = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface,
                                                           QStringLiteral("BindShortcuts"));
    bindCall << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(portalShortcuts())
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    call(bindCall);
}

void LinuxPortalShortcuts::onBindResponse(uint response, const QVariantMap& results) {
    stopListening();
    if (response != 0) {
        // Response 1 is the portal's code for a request the user cancelled; other non-zero codes
        // mean it ended in some other way.
        fail(response == 1 ? "the user declined the shortcuts" : "the shortcuts were not bound");
        return;
    }
    takeAnswer(results);
}

void LinuxPortalShortcuts::takeAnswer(const QVariantMap& results) {
    // Only what the portal lists is bound; one it lists with no keys at all (the desktop gave them
    // to another shortcut of its own) is not.
    triggers_.clear();
    const QVariant bound = results.value(QStringLiteral("shortcuts"));
    // An answer without a readable list leaves triggers_ empty but is still reported as true, so
    // what is bound must be read from triggers().
    if (bound.canConvert<QDBusArgument>()) {
        const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(bound.value<QDBusArgument>());
        for (const PortalShortcut& shortcut : shortcuts) {
            const QVariant trigger = shortcut.properties.value(QStringLiteral("trigger_description"));
            // Only a description that is present and empty is skipped. If the property is missing,
            // the shortcut counts as bound and is kept with an empty text.
            if (trigger.isValid() && trigger.toString().isEmpty())
                continue;
            triggers_[shortcut.id.toStdString()] = trigger.toString().toStdString();
        }
    }
    problem_.clear();
    if (bound_)
        bound_(true);
}

void LinuxPortalShortcuts::onActivatedSignal(const QDBusObjectPath& session, const QString& id, qulonglong,
                                             const QVariantMap&) {
    // Presses of a session already replaced are dropped, and so are all presses while there is no
    // session.
    if (session.path() != session_ || session_.isEmpty() || !activated_)
        return;
    activated_(id.toStdString());
}

} // namespace corvella::host
