/*
 * Turns the settings portal's colour scheme value into a ColorScheme along three paths: a blocking
 * read, a read that answers through a callback, and a change signal passed on to observers. Both
 * reads ask with ReadOne first and turn to Read only when the portal reports that method as
 * unknown. All three paths end in schemeOfPortalValue, so a value means the same whichever way it
 * arrived. The signal is connected for the first observer and stays connected until the
 * destructor, with listening_ as the record of it.
 */
#include "Host/Linux/DBus/LinuxAppearance.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMetaType>

namespace corvella::host {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString settingChanged = QStringLiteral("SettingChanged");

// The value of a Read or ReadOne reply, or the error's name.
struct Answer {
    // Absent when the call failed or its reply had no arguments. A reply without arguments leaves
    // errorName empty, so it never sets off the retry with Read.
    std::optional<QVariant> value;
    QString errorName;
};

Answer ask(const QDBusConnection& connection, const QString& method, int timeoutMilliseconds) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceNamespace << colorSchemeKey;
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMilliseconds);
    // An error and a timeout both come back as a message of another type. The check for arguments
    // must stay, since constFirst must not be called on an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {std::nullopt, reply.errorName()};
    return {reply.arguments().constFirst(), {}};
}

QDBusPendingCall askLater(const QDBusConnection& connection, const QString& method, int timeoutMilliseconds) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceNamespace << colorSchemeKey;
    return connection.asyncCall(call, timeoutMilliseconds);
}

// Expects a finished call, as inside a watcher's finished signal; before that the reply would be
// invalid and count as a failure.
Answer answerOf(const QDBusPendingCall& finished) {
    const QDBusMessage reply = finished.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {std::nullopt, reply.errorName()};
    return {reply.arguments().constFirst(), {}};
}

} // namespace

LinuxAppearance::LinuxAppearance(BusOnDemand connection, int timeoutMilliseconds)
    : connection_(std::move(connection)), timeoutMilliseconds_(timeoutMilliseconds) {}

LinuxAppearance::~LinuxAppearance() {
    if (listening_)
        connection_.get().disconnect(portalService, portalPath, settingsInterface, settingChanged, this,
                               SLOT(onSettingChanged(QDBusMessage)));
}

std::optional<ColorScheme> LinuxAppearance::colorScheme() {
    if (!connection_.get().isConnected())
        return std::nullopt;
    // Each ask has its own time limit. A timeout is not UnknownMethod and ends the read, but a
    // late UnknownMethod is followed by a second full wait: with 1000 ms the caller can be held
    // for almost 2 seconds.
    Answer answer = ask(connection_.get(), QStringLiteral("ReadOne"), timeoutMilliseconds_);
    // ReadOne came with version 2 of the interface; an older portal only has Read.
    if (!answer.value && answer.errorName == QDBusError::errorString(QDBusError::UnknownMethod))
        answer = ask(connection_.get(), QStringLiteral("Read"), timeoutMilliseconds_);
    if (!answer.value)
        return std::nullopt;
    return schemeOfPortalValue(*answer.value);
}

void LinuxAppearance::readColorScheme(std::function<void(std::optional<ColorScheme>)> answered) {
    QDBusConnection& connection = connection_.get();
    if (!connection.isConnected()) {
        // Here the callback runs before this method returns, so a caller must be ready for it at
        // once.
        answered(std::nullopt);
        return;
    }
    // The watcher is a child of this object, so destroying the object drops the pending call and
    // `answered` is then not called.
    auto* watcher =
        new QDBusPendingCallWatcher(askLater(connection, QStringLiteral("ReadOne"), timeoutMilliseconds_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, answered = std::move(answered)](QDBusPendingCallWatcher* finished) mutable {
                // The watcher is still emitting its signal here, so it is deleted later rather
                // than at once.
                finished->deleteLater();
                const Answer answer = answerOf(*finished);
                // ReadOne came with version 2 of the interface; an older portal only has Read.
                if (!answer.value && answer.errorName == QDBusError::errorString(QDBusError::UnknownMethod)) {
                    // The callback moves on to the second watcher, which is why the outer lambda
                    // is mutable. The return below keeps the moved-from callback from being
                    // called.
                    auto* older = new QDBusPendingCallWatcher(
                        askLater(connection_.get(), QStringLiteral("Read"), timeoutMilliseconds_), this);
                    connect(older, &QDBusPendingCallWatcher::finished, this,
                            [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                                done->deleteLater();
                                const Answer read = answerOf(*done);
                                answered(read.value ? schemeOfPortalValue(*read.value) : std::nullopt);
                            });
                    return;
                }
                answered(answer.value ? schemeOfPortalValue(*answer.value) : std::nullopt);
            });
}

Subscription LinuxAppearance::observeColorScheme(ColorSchemeObserver changed) {
    if (!connection_.get().isConnected())
        return {};
    // A failed connect leaves listening_ false, so the next observer tries again; this one gets an
    // empty subscription.
    if (!listening_)
        listening_ = connection_.get().connect(portalService, portalPath, settingsInterface, settingChanged, this,
                                         SLOT(onSettingChanged(QDBusMessage)));
    if (!listening_)
        return {};
    return observers_.add(std::move(changed));
}

std::optional<ColorScheme> LinuxAppearance::schemeOfPortalValue(const QVariant& value) {
    // A Read value of variant(variant(1)) takes two passes to become 1, which is dark. A value
    // still wrapped after four passes is not an integer type and gives nothing.
    QVariant unwrapped = value;
    // A Read reply holds the value in a variant inside the variant; a few levels are plenty.
    for (int depth = 0; depth < 4 && unwrapped.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        unwrapped = qvariant_cast<QDBusVariant>(unwrapped).variant();
    // The type is checked first because toLongLong would also convert strings, booleans and
    // doubles, which must count as no number.
    switch (unwrapped.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    switch (unwrapped.toLongLong()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return ColorScheme::noPreference;
    }
}

void LinuxAppearance::onSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != appearanceNamespace ||
        arguments[1].toString() != colorSchemeKey)
        return;
    // A value that is no number is dropped without telling the observers, while an unknown number
    // such as 7 reaches them as noPreference.
    if (const std::optional<ColorScheme> scheme = schemeOfPortalValue(arguments[2]))
        observers_.notify(*scheme);
}

} // namespace corvella::host
