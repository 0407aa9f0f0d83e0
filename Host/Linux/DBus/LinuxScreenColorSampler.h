#pragma once

#include "Host/ScreenColorSampler.h"

#include "Host/Linux/DBus/BusOnDemand.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <memory>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace corvella::host {

// The screen color sampler of the desktop portal (org.freedesktop.portal.Screenshot.PickColor).
// Where no portal answers on the session bus (no bus, no portal, or one without a color picker, or
// one that cannot pick), the request goes to `fallback` (the program's own sampler of X11
// desktops), and where there is none or it cannot run either, it completes as unavailable: nothing
// is picked and nothing waits forever.
class LinuxScreenColorSampler final : public ScreenColorSampler {
public:
    explicit LinuxScreenColorSampler(BusOnDemand connection = BusOnDemand::session(),
                                     ScreenColorSampler* fallback = nullptr);
    ~LinuxScreenColorSampler() override;

    void show(Completion completion) override;
    // The portal's picker takes one color and tells nothing of the keys ; only
    // the program's own sampler reads Shift, and it picks only where no portal runs
    // or can be started on the session bus.
    bool keepsPickingWithShift() override;

private:
    BusOnDemand connection_;
    ScreenColorSampler* fallback_;
    std::unique_ptr<QObject> requests_; // parent of the requests under way
    unsigned serial_ = 0;
};

namespace detail {

// One PickColor request: waits for the portal's Response signal on the request object, or for
// the call to fail, or for the portal to leave the bus, and then completes once and goes away.
class PortalColorRequest final : public QObject {
    Q_OBJECT
public:
    PortalColorRequest(QDBusConnection connection, ScreenColorSampler::Completion completion,
                       QObject* parent);
    void start(const QString& token);

public slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void listen(const QString& path);
    void stopListening();
    void finish(const ColorSample& sample);

    QDBusConnection connection_;
    ScreenColorSampler::Completion completion_;
    QString listenedPath_;
    QDBusServiceWatcher* portalWatcher_ = nullptr;
    bool finished_ = false;
};

} // namespace detail

} // namespace corvella::host
