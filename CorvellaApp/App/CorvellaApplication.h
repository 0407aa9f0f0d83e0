#pragma once

#include <QApplication>

#include <atomic>
#include <functional>

class QEvent;
class QObject;

namespace corvella {

namespace host {
class Log;
}

// The program's QApplication, with the one guard for an exception that leaves an event handler:
// every event of the main thread (input, timers, queued calls, the main queue's work) is delivered
// through `notify`, and an exception that escapes its handler stops there. It is logged with its
// receiver and the event's type, the event counts as not handled, and the program goes on: the
// handler's own transactions were rolled back and its files left as they were while the exception
// unwound, and the work of other threads, such as a copy being written to the clipboard history,
// finishes instead of being cut off by an abort.
class CorvellaApplication final : public QApplication {
    Q_OBJECT

public:
    CorvellaApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Where the guard writes from now on: `log`, or the standard error stream when none (before
    // the host is made, and after it is gone).
    void reportTo(host::Log* log);

    // Calls `deliver` for `event` to `receiver`, as `notify` does around Qt's own delivery, and
    // answers what it answers; false when it threw, after the log line.
    bool deliverGuarded(QObject* receiver, QEvent* event, const std::function<bool()>& deliver);

private:
    std::atomic<host::Log*> log_ = nullptr;
};

} // namespace corvella
