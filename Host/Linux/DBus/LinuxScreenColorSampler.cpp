/*
 * Picks a screen color through the desktop portal's D-Bus interface, with an optional second
 * sampler for when the portal is unavailable. A call to show() creates a request object that
 * subscribes to the portal's Response signal, sends PickColor asynchronously and waits. The method
 * reply only names the request; the color or the cancellation arrives later in the signal. Reply
 * errors, the signal and the portal's exit all lead to finish(), which reports once and schedules
 * the request for deletion. The fallback wraps the caller's completion, so the request itself
 * knows nothing of it.
 */
#include "Host/Linux/DBus/LinuxScreenColorSampler.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <utility>

namespace corvella::host {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

Failed<ColorSampleFailure> unavailable(const QString& detail) {
    return Failed<ColorSampleFailure>{ColorSampleFailure::unavailable, detail.toStdString()};
}

// The object path the portal gives the request made with `token`: the caller's unique name
// without ":" and with "." as "_".
QString expectedRequestPath(const QDBusConnection& connection, const QString& token) {
    // For example, the unique name ":1.42" and the token "corvella_color_3" give
    // "/org/freedesktop/portal/desktop/request/1_42/corvella_color_3".
    QString sender = connection.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The "color" result: a structure of three doubles.
std::optional<SampledColor> colorFrom(const QVariantMap& results) {
    // A missing key yields an invalid variant, which cannot convert, so it ends as no color.
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    SampledColor color;
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return color;
}

// Asks the window system for the present key state, so it tells whether Shift is down when the
// portal's response is handled, not at the click itself. Without an application object it answers
// false.
bool shiftIsHeld() {
    return QGuiApplication::instance() &&
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

// The QObject in requests_ is the parent of each request, so requests still waiting are deleted
// with the sampler. The fallback is a plain pointer that completions use later, so it must outlive
// pending requests.
LinuxScreenColorSampler::LinuxScreenColorSampler(BusOnDemand connection, ScreenColorSampler* fallback)
    : connection_(std::move(connection)), fallback_(fallback), requests_(std::make_unique<QObject>()) {}

LinuxScreenColorSampler::~LinuxScreenColorSampler() = default;

// Predicts which sampler show() would end up with: true only when there is a fallback and the
// portal is neither running nor startable by the bus. A failed query counts as "no" for that
// question.
bool LinuxScreenColorSampler::keepsPickingWithShift() {
    if (!fallback_)
        return false;
    QDBusConnection& bus = connection_.get();
    if (!bus.isConnected() || !bus.interface())
        return true;
    QDBusConnectionInterface* names = bus.interface();
    const QDBusReply<bool> running = names->isServiceRegistered(portalService);
    if (running.isValid() && running.value())
        return false;
    const QDBusReply<QStringList> startable = names->activatableServiceNames();
    return !(startable.isValid() && startable.value().contains(portalService));
}

void LinuxScreenColorSampler::show(Completion completion) {
    if (fallback_) {
        // The portal first; the fallback only where the portal cannot pick at all.
        completion = [fallback = fallback_, completion = std::move(completion)](const ColorSample& sample) {
            // Only "unavailable" goes on to the fallback; a user who cancels in the portal is not
            // shown a second picker.
            if (sample || sample.kind() != ColorSampleFailure::unavailable) {
                completion(sample);
                return;
            }
            // The portal's text is copied because `sample` may be gone by the time the fallback
            // answers.
            fallback->show([completion, portal = sample.text()](const ColorSample& own) {
                if (!own && own.kind() == ColorSampleFailure::unavailable)
                    completion(Failed<ColorSampleFailure>{ColorSampleFailure::unavailable,
                                                          "no desktop portal picks colors (" + portal +
                                                              "), nor can the program's own sampler (" +
                                                              own.text() + ")"});
                else
                    completion(own);
            });
        };
    }
    // Here the completion runs before show() returns; with a fallback set, this starts the
    // fallback at once.
    if (!connection_.get().isConnected()) {
        completion(unavailable(QStringLiteral("no session bus")));
        return;
    }
    // The request deletes itself once finished. The growing serial gives each request of this
    // sampler its own token, and so its own path to listen on.
    auto* request = new detail::PortalColorRequest(connection_.get(), std::move(completion), requests_.get());
    request->start(QStringLiteral("corvella_color_%1").arg(++serial_));
}

namespace detail {

PortalColorRequest::PortalColorRequest(QDBusConnection connection, ScreenColorSampler::Completion completion,
                                       QObject* parent)
    : QObject(parent), connection_(std::move(connection)), completion_(std::move(completion)) {}

void PortalColorRequest::start(const QString& token) {
    // Listen before calling, so a quick answer is not missed.
    listen(expectedRequestPath(connection_, token));

    // A portal that leaves the bus sends no Response, so without this watcher the caller would
    // wait forever.
    portalWatcher_ = new QDBusServiceWatcher(portalService, connection_,
                                             QDBusServiceWatcher::WatchForUnregistration, this);
    connect(portalWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { finish(unavailable(QStringLiteral("the desktop portal left the session bus"))); });

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface,
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finishedCall) {
        finishedCall->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finishedCall;
        if (reply.isError()) {
            finish(unavailable(reply.error().message()));
            return;
        }
        // Older portals choose the request path themselves.
        const QString path = reply.value().path();
        // The Response may already have finished this request before the reply is handled;
        // listening again would then undo finish()'s cleanup.
        if (!finished_ && path != listenedPath_)
            listen(path);
    });
}

void PortalColorRequest::listen(const QString& path) {
    // One path is listened to at a time; an empty listenedPath_ means no subscription.
    stopListening();
    listenedPath_ = path;
    connection_.connect(QString(), path, requestInterface, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
}

void PortalColorRequest::stopListening() {
    if (listenedPath_.isEmpty())
        return;
    // These arguments must match those in listen(), or the subscription stays in place.
    connection_.disconnect(QString(), listenedPath_, requestInterface, QStringLiteral("Response"), this,
                           SLOT(onResponse(uint, QVariantMap)));
    listenedPath_.clear();
}

void PortalColorRequest::onResponse(uint response, const QVariantMap& results) {
    switch (response) {
    case 0:
        if (const auto color = colorFrom(results)) {
            finish(ColorSample(PickedSample{*color, shiftIsHeld()}));
            return;
        }
        // Reported as cancelled, so show()'s wrapper passes it on without starting the fallback.
        finish(Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, "the portal sent no color"});
        return;
    case 1:
        finish(Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, {}});
        return;
    default:
        finish(unavailable(QStringLiteral("the desktop portal could not pick a color")));
        return;
    }
}

// The first outcome wins and later ones are ignored. Deletion is deferred because this runs inside
// signals of the request's own children. The completion is moved out and called last, so no member
// is touched after the caller's code has run.
void PortalColorRequest::finish(const ColorSample& sample) {
    if (finished_)
        return;
    finished_ = true;
    stopListening();
    auto completion = std::exchange(completion_, nullptr);
    deleteLater();
    if (completion)
        completion(sample);
}

} // namespace detail

} // namespace corvella::host
