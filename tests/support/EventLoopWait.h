#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace corvella::test {

// Processes the events of the test's thread for `milliseconds`; a thread without an event loop
// just sleeps. (processEvents returns as soon as nothing is pending: it is called again, with short
// sleeps, until the time is over.)
inline void processEventsFor(int milliseconds) {
    const QDeadlineTimer end(milliseconds);
    while (!end.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(end.remainingTime()));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(10, end.remainingTime())));
    }
}

// Runs the event loop of the test's thread until `condition` holds or `milliseconds` have passed;
// whether it holds. For what arrives from another process (a bus, an X server, a child).
//
// With a `step`, `condition` is looked at once every `step` milliseconds (the last look at or
// after the deadline), the events being processed in between: for a condition that costs (a bus
// call, a scan of /proc) or that must hold at looks spread in time.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000, int step = 0) {
    QDeadlineTimer deadline(milliseconds);
    if (step > 0) {
        for (;;) {
            if (condition())
                return true;
            if (deadline.hasExpired())
                return false;
            processEventsFor(step);
        }
    }
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace corvella::test
