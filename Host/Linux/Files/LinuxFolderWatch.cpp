/*
 * Turns inotify events into batched lists of changed folders. A successful start opens the inotify
 * descriptor and ties a notifier to it; setFolders does nothing before that, then brings the
 * kernel's watches in line with the wanted paths. When events arrive, readEvents gathers the paths
 * they touch and books one delivery, which hands them to the handler. Two maps, descriptor to path
 * and path to descriptor, mirror each other and must change together.
 */
#include "Host/Linux/Files/LinuxFolderWatch.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace corvella::host {
namespace {

constexpr std::uint32_t watchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

LinuxFolderWatch::LinuxFolderWatch(MainQueue& queue) : queue_(queue) {}

LinuxFolderWatch::~LinuxFolderWatch() {
    // The booked delivery captures this object and the notifier listens on the descriptor, so both
    // go before it is closed.
    delivery_.cancel();
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

Done<std::error_code> LinuxFolderWatch::start(double latencySeconds, ChangeHandler handler) {
    latency_ = latencySeconds;
    handler_ = std::move(handler);
    // A second start only swaps the latency and the handler; the descriptor and its watches stay.
    if (fd_ >= 0)
        return done;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        return fileFailure(error, "starting a folder watch");
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    return done;
}

void LinuxFolderWatch::setFolders(const std::vector<std::string>& folders) {
    if (fd_ < 0)
        return;
    const std::set<std::string> wanted(folders.begin(), folders.end());
    for (auto it = watchOfFolder_.begin(); it != watchOfFolder_.end();) {
        if (!wanted.contains(it->first)) {
            inotify_rm_watch(fd_, it->second);
            folderOfWatch_.erase(it->second);
            it = watchOfFolder_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& folder : wanted) {
        // Adding again refreshes a watch whose folder was replaced by another at the same path.
        const int watch = inotify_add_watch(fd_, folder.c_str(), watchedEvents);
        // A folder that cannot be watched is forgotten in both maps; a later call that still lists
        // it tries again.
        if (watch < 0) {
            if (const auto found = watchOfFolder_.find(folder); found != watchOfFolder_.end()) {
                folderOfWatch_.erase(found->second);
                watchOfFolder_.erase(found);
            }
            continue;
        }
        // A new descriptor for a known path means another folder now stands there, so the old
        // number must stop leading to it.
        if (const auto found = watchOfFolder_.find(folder); found != watchOfFolder_.end() && found->second != watch)
            folderOfWatch_.erase(found->second);
        watchOfFolder_[folder] = watch;
        folderOfWatch_[watch] = folder;
    }
}

void LinuxFolderWatch::readEvents() {
    alignas(inotify_event) char buffer[16384];
    while (true) {
        const auto length = read(fd_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Noted before the watch is dropped below, so a folder that vanished is still
            // reported.
            if (const auto found = folderOfWatch_.find(event->wd); found != folderOfWatch_.end())
                changed_.insert(found->second);
            if (event->mask & IN_IGNORED) {
                if (const auto found = folderOfWatch_.find(event->wd); found != folderOfWatch_.end()) {
                    watchOfFolder_.erase(found->second);
                    folderOfWatch_.erase(found);
                }
            }
            // Records vary in length: a 16-byte header with a 16-byte padded name moves on by 32.
            at += sizeof(inotify_event) + event->len;
        }
    }
    // The latency runs from the first change; later ones join the booked delivery without putting
    // it off.
    if (!changed_.empty() && !delivery_.isValid())
        delivery_ = queue_.postAfter(latency_, [this] { deliver(); });
}

void LinuxFolderWatch::deliver() {
    // The handle and the set are cleared before the handler runs, so changes read from then on
    // book a delivery of their own.
    delivery_ = {};
    const std::vector<std::string> folders(changed_.begin(), changed_.end());
    changed_.clear();
    if (handler_ && !folders.empty())
        handler_(folders);
}

} // namespace corvella::host
