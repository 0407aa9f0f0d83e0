#include "Host/Linux/LinuxMainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace corvella::host {

namespace {

int toMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(ms);
}

bool onTheMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs `work` on the main thread: at once when already there, else queued to it.
void onMainThread(std::function<void()> work) {
    if (onTheMainThread()) {
        work();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// The timer of one handle, touched only on the main thread. Cancelling the handle stops it and lets
// it go, so cancelled work leaves no timer behind to wake the program once more.
struct TimerSlot {
    QPointer<QTimer> timer;

    static void disarm(const std::shared_ptr<TimerSlot>& slot) {
        if (QTimer* timer = slot->timer.data()) {
            slot->timer.clear();
            timer->stop();
            timer->deleteLater();
        }
    }
};

// Arms a timer of `ms` for `handle` on the main thread (at once when called there) that calls
// `fire` each time it times out, unless the handle was cancelled first.
void armTimer(const TaskHandle& handle, int ms, bool singleShot, std::function<void()> fire) {
    auto slot = std::make_shared<TimerSlot>();
    onMainThread([handle, ms, singleShot, slot, fire = std::move(fire)]() mutable {
        if (handle.isCancelled())
            return;
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(singleShot);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(fire));
        slot->timer = timer;
        timer->start();
        handle.whenCancelled([slot] { onMainThread([slot] { TimerSlot::disarm(slot); }); });
    });
}

} // namespace

void LinuxMainQueue::post(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

TaskHandle LinuxMainQueue::postAfter(double seconds, std::function<void()> work) {
    TaskHandle handle = TaskHandle::make();
    armTimer(handle, toMilliseconds(seconds), true, [handle, work = std::move(work)]() {
        if (handle.isCancelled())
            return;
        // A handle reads as finished once its work has run; that also lets its timer go.
        handle.cancel();
        work();
    });
    return handle;
}

TaskHandle LinuxMainQueue::repeating(double intervalSeconds, std::function<void()> work) {
    TaskHandle handle = TaskHandle::make();
    armTimer(handle, std::max(1, toMilliseconds(intervalSeconds)), false,
             [handle, work = std::move(work)]() {
                 if (!handle.isCancelled())
                     work();
             });
    return handle;
}

} // namespace corvella::host
