/*
 * Reports files and folders that appear below a folder, using inotify on a thread of its own.
 * start() sets up the descriptors and the first watch, then run() waits for events or the wake
 * sent by finish(). readEvents() turns each event into a path through folders_, reports it and
 * hands new folders to watchFolder(), which watches and lists them recursively. complete_ turns
 * false once something may have been missed, and finish() returns it after joining the thread. The
 * handler runs on that thread and may hear of the same item twice.
 */
#include "Host/Linux/LinuxArrivalWatch.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace corvella::host {

namespace fs = std::filesystem;

namespace {

// Never through a link: a link to a folder elsewhere is an item like any other, not a folder.
constexpr std::uint32_t watchedEvents =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

} // namespace

std::unique_ptr<LinuxArrivalWatch> LinuxArrivalWatch::start(const fs::path& folder, Handler handler) {
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (events < 0)
        return nullptr;
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        ::close(events);
        return nullptr;
    }
    // The returned number identifies the folder in later events, which carry only that number and
    // a name.
    const int root = ::inotify_add_watch(events, folder.c_str(), watchedEvents);
    if (root < 0) {
        ::close(events);
        ::close(wake);
        return nullptr;
    }
    std::unique_ptr<LinuxArrivalWatch> watch(new LinuxArrivalWatch(events, wake, std::move(handler)));
    // Must precede the thread's start: from then on the thread uses folders_ without a lock.
    watch->folders_.emplace(root, folder);
    watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
    return watch;
}

LinuxArrivalWatch::LinuxArrivalWatch(int events, int wake, Handler handler)
    : events_(events), wake_(wake), handler_(std::move(handler)) {}

LinuxArrivalWatch::~LinuxArrivalWatch() {
    // The thread must have ended before its descriptors are closed, as it polls and reads them.
    finish();
    ::close(events_);
    ::close(wake_);
}

// The write makes the eventfd readable, which ends run() after one last read. A second call skips
// this and returns the stored result. The handler must not call it, since the thread would then
// join itself.
bool LinuxArrivalWatch::finish() {
    if (!finished_) {
        finished_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    return complete_;
}

void LinuxArrivalWatch::run() {
    std::array<pollfd, 2> waits{pollfd{events_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
    while (true) {
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            complete_ = false;
            return;
        }
        // Whatever filled the folder has ended when the wake comes: everything it made is waiting
        // to be read by then.
        const bool last = (waits[1].revents & POLLIN) != 0;
        // Reading comes after the wake was sampled, so events queued before finish() are still
        // reported in this last round.
        readEvents();
        if (last)
            return;
    }
}

void LinuxArrivalWatch::readEvents() {
    alignas(inotify_event) std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t length = ::read(events_, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Records vary in size: a 16-byte header with len 16 moves at from 0 to 32. Advancing
            // before the checks lets every continue below go on to the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflow belongs to no watch (its wd is -1), so it has to be tested before the
            // lookup, which would discard it.
            if (event->mask & IN_Q_OVERFLOW) {
                complete_ = false;
                continue;
            }
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end())
                continue;
            // The kernel has ended this watch, for instance because the folder was deleted.
            if (event->mask & IN_IGNORED) {
                folders_.erase(folder);
                continue;
            }
            // A folder moved within or away leaves the paths of everything watched below it wrong.
            if ((event->mask & IN_MOVE_SELF) || ((event->mask & IN_MOVED_FROM) && (event->mask & IN_ISDIR))) {
                complete_ = false;
                continue;
            }
            if (!(event->mask & (IN_CREATE | IN_MOVED_TO)) || event->len == 0)
                continue;
            // A copy, because watchFolder() adds to folders_ and can invalidate the iterator found
            // above.
            const fs::path item = folder->second / event->name;
            const bool isFolder = (event->mask & IN_ISDIR) != 0;
            arrived(item, isFolder);
            if (isFolder)
                watchFolder(item);
        }
    }
}

// Watches first and lists second, so nothing falls between the two. An item made in that gap is
// both listed and told by an event, hence reported twice.
void LinuxArrivalWatch::watchFolder(const fs::path& folder) {
    const int watch = ::inotify_add_watch(events_, folder.c_str(), watchedEvents);
    if (watch < 0) {
        // Gone again, or replaced by something that is not a folder: nothing below it to report.
        if (errno != ENOENT && errno != ENOTDIR)
            complete_ = false;
        return;
    }
    // inotify returns the same number for a folder it already watches, so the insertion fails and
    // the recursion stops.
    if (!folders_.emplace(watch, folder).second) {
        // Watched and listed already.
        return;
    }
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // symlink_status does not follow links, so a link to a folder is reported as a plain item
        // and not descended into.
        const bool isFolder = it->symlink_status(kindError).type() == fs::file_type::directory;
        if (kindError)
            continue;
        arrived(it->path(), isFolder);
        if (isFolder)
            watchFolder(it->path());
    }
    if (error && error != std::errc::no_such_file_or_directory)
        complete_ = false;
}

void LinuxArrivalWatch::arrived(const fs::path& item, bool isFolder) {
    if (handler_)
        handler_(item, isFolder);
}

} // namespace corvella::host
