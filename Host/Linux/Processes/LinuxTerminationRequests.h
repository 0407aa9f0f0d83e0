#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace corvella::host {

// Hears the requests to end this process that a desktop session, a terminal or a service manager
// sends (SIGTERM at a log-out, SIGHUP when the terminal goes, SIGINT for Ctrl+C) and hands each one
// to `requested` on the main thread, so that the program ends as it does when the user quits it
// rather than at once. The signals are taken over while the object lives: their handler only
// writes to a pipe, which the main loop reads. One at a time per process; main thread only.
class LinuxTerminationRequests final : public QObject {
    Q_OBJECT

public:
    // Listens from now on; none when the signals cannot be taken over (another listener, or no
    // pipe to be had).
    static std::unique_ptr<LinuxTerminationRequests> listen(std::function<void(int signal)> requested);
    ~LinuxTerminationRequests() override;

private:
    LinuxTerminationRequests(int readEnd, std::function<void(int signal)> requested);
    void readRequests();

    int readEnd_;
    std::function<void(int)> requested_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace corvella::host
