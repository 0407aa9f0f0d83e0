#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace corvella::host {

// Whether anything changed in a set of folders since it was last asked, told by inotify: a file
// made, written, removed or moved in or out of one of them, or a folder itself removed or moved.
// A folder that is not there is watched for through its nearest existing parent, so its coming
// counts as a change too. Nothing is looked at while nothing changes.
class LinuxFolderChanges {
public:
    // `changed` is called on the main thread's loop when changes arrive (may be empty).
    explicit LinuxFolderChanges(std::function<void()> changed = {});
    ~LinuxFolderChanges();
    LinuxFolderChanges(const LinuxFolderChanges&) = delete;
    LinuxFolderChanges& operator=(const LinuxFolderChanges&) = delete;

    // False where inotify cannot be used; then nothing is ever told.
    bool isAvailable() const { return fd_ >= 0; }
    // Watches these folders (and no others from now on).
    void watch(const std::vector<std::filesystem::path>& folders);
    // Whether a change came since the last call; reads what the kernel holds for us first, so a
    // change made just before the call counts.
    bool takeChanges();

private:
    void read();

    std::function<void()> changed_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Watch descriptor -> the entry name that matters there (empty: every entry).
    std::map<int, std::string> watches_;
    bool pending_ = false;
};

} // namespace corvella::host
