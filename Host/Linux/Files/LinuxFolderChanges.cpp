#include "Host/Linux/Files/LinuxFolderChanges.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <set>
#include <utility>

namespace corvella::host {

namespace {

constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                       IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// On the parent of a folder that is not there: only its coming matters.
constexpr std::uint32_t parentEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

LinuxFolderChanges::LinuxFolderChanges(std::function<void()> changed)
    : changed_(std::move(changed)), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || !QCoreApplication::instance())
        return; // asked only, never told
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        read();
        if (pending_ && changed_)
            changed_();
    });
}

LinuxFolderChanges::~LinuxFolderChanges() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void LinuxFolderChanges::watch(const std::vector<std::filesystem::path>& folders) {
    if (fd_ < 0)
        return;
    std::map<int, std::string> watches;
    for (const auto& folder : folders) {
        std::filesystem::path path = folder.lexically_normal();
        std::string awaited;
        for (;;) {
            const std::uint32_t mask = awaited.empty() ? folderEvents : parentEvents;
            const int wd = ::inotify_add_watch(fd_, path.c_str(), mask);
            if (wd >= 0) {
                // A folder watched both for itself and as a parent: every change counts.
                auto [at, added] = watches.emplace(wd, awaited);
                if (!added && at->second != awaited)
                    at->second.clear();
                break;
            }
            if (!path.has_relative_path())
                break; // not even the root folder
            awaited = path.filename().string();
            path = path.parent_path();
        }
    }
    for (const auto& [wd, name] : watches_) {
        if (!watches.contains(wd))
            ::inotify_rm_watch(fd_, wd);
    }
    // A folder watched again with a smaller mask than before keeps the new one (inotify_add_watch
    // replaces it), which is what the list now says.
    watches_ = std::move(watches);
}

bool LinuxFolderChanges::takeChanges() {
    read();
    return std::exchange(pending_, false);
}

void LinuxFolderChanges::read() {
    if (fd_ < 0)
        return;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t length = ::read(fd_, buffer.data(), buffer.size());
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const char* name = buffer.data() + offset + sizeof(inotify_event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                pending_ = true;
                continue;
            }
            if (event.mask & IN_IGNORED)
                continue; // a watch we removed, or of a folder that went (told by its own event)
            const auto found = watches_.find(event.wd);
            if (found == watches_.end())
                continue;
            if (found->second.empty() || (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) ||
                (event.len > 0 && found->second == name))
                pending_ = true;
        }
    }
}

} // namespace corvella::host
