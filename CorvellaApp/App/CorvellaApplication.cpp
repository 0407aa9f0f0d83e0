/*
 * Wraps Qt's event delivery in a catch-all, so that an exception from a handler ends as one report
 * line and a result of false. notify() passes the real delivery in as a callable, which lets
 * deliverGuarded() run with another one under the same guard. The report goes to the log set last,
 * or to standard error while there is none.
 */
#include "CorvellaApp/App/CorvellaApplication.h"

#include "Host/Log.h"

#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <cstdio>
#include <exception>
#include <string>

namespace corvella {

namespace {

// "QPushButton \"extractButton\"", or the class alone for an object without a name.
std::string describeReceiver(const QObject* receiver) {
    if (!receiver)
        return "no receiver";
    std::string text = receiver->metaObject()->className();
    if (const QString name = receiver->objectName(); !name.isEmpty())
        text += " \"" + name.toStdString() + "\"";
    return text;
}

// "MouseButtonPress (2)"; a type of the program's own is its number alone.
std::string describeEvent(const QEvent* event) {
    if (!event)
        return "no event";
    const int type = static_cast<int>(event->type());
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return (name ? std::string(name) + " (" : std::string("(")) + std::to_string(type) + ")";
}

} // namespace

CorvellaApplication::CorvellaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CorvellaApplication::notify(QObject* receiver, QEvent* event) {
    // Capturing by reference is enough, because the callable runs before deliverGuarded() returns.
    return deliverGuarded(receiver, event, [&] { return QApplication::notify(receiver, event); });
}

void CorvellaApplication::reportTo(host::Log* log) {
    // The log is not owned: pass null before it is destroyed, so that later reports go to standard
    // error.
    log_.store(log);
}

bool CorvellaApplication::deliverGuarded(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) {
    // The text is copied out of the exception, which is gone once its catch block ends.
    std::string what;
    try {
        return deliver();
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "an exception of an unknown type";
    }
    const std::string message = "an event handler let an exception through, and the event was dropped: " + what +
                                "; receiver " + describeReceiver(receiver) + ", event " + describeEvent(event);
    if (host::Log* log = log_.load())
        log->error(host::LogCategory::app, message);
    else
        std::fprintf(stderr, "corvella: %s\n", message.c_str());
    return false;
}

} // namespace corvella
