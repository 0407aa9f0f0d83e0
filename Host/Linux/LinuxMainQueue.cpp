#include "Host/Linux/LinuxMainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvella::host {

namespace {

int toMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(ms);
}

// Runs `work` on the main thread: at once when already there, else queued to it.
void onMainThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

void LinuxMainQueue::post(std::function<void()> work) { onMainThread(std::move(work)); }

TaskHandle LinuxMainQueue::postAfter(double seconds, std::function<void()> work) {
    TaskHandle handle = TaskHandle::make();
    const int ms = toMilliseconds(seconds);
    onMainThread([handle, ms, work = std::move(work)]() mutable {
        if (handle.isCancelled())
            return;
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(),
                           [handle, work = std::move(work)] {
                               if (!handle.isCancelled()) {
                                   handle.cancel();
                                   work();
                               }
                           });
    });
    return handle;
}

TaskHandle LinuxMainQueue::repeating(double intervalSeconds, std::function<void()> work) {
    TaskHandle handle = TaskHandle::make();
    const int ms = std::max(1, toMilliseconds(intervalSeconds));
    onMainThread([handle, ms, work = std::move(work)]() mutable {
        if (handle.isCancelled())
            return;
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, work = std::move(work)] {
            if (handle.isCancelled()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            work();
        });
        timer->start();
    });
    return handle;
}

} // namespace corvella::host
