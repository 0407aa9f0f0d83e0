#pragma once

#include "Host/Linux/Files/LinuxFileOperations.h"

#include <atomic>

namespace corvella::host {

// The real file operations, with moves that a test can make fail.
class SimulatedFileOperations final : public FileOperations {
public:
    Done<std::error_code> moveWithoutReplacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override;
    bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                const std::filesystem::path& relative) override {
        return real_.removeEmptyFileBeneath(root, relative);
    }
    bool isEmptyFileBeneath(const std::filesystem::path& root,
                            const std::filesystem::path& relative) const override {
        return real_.isEmptyFileBeneath(root, relative);
    }
    bool isWritableFolder(const std::filesystem::path& folder) const override;
    std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) override {
        return real_.lockFolder(folder);
    }
    std::optional<VolumeSpace> volumeSpace(const std::filesystem::path& folder) const override {
        std::optional<VolumeSpace> space = real_.volumeSpace(folder);
        if (const std::int64_t available = freeSpace; available >= 0)
            space = VolumeSpace{available, space ? space->capacity : 0, space ? space->availableEntries : std::nullopt,
                                space ? space->entryCapacity : std::nullopt};
        if (const std::int64_t capacity = volumeSize; capacity >= 0 && space)
            space->capacity = capacity;
        if (const std::int64_t entries = freeEntries; entries >= 0 && space)
            space->availableEntries = entries;
        if (const std::int64_t entries = entryCount; entries >= 0 && space)
            space->entryCapacity = entries;
        return space;
    }
    Done<std::error_code> listFolder(const std::filesystem::path& folder,
                                     const std::function<void(FolderEntry&&)>& each) const override {
        return real_.listFolder(folder, each);
    }
    std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& link) const override {
        return real_.linkTarget(link);
    }
    Expected<FileCreation, std::error_code> createFile(const std::filesystem::path& file) override {
        return real_.createFile(file);
    }
    Done<std::error_code> overwriteFile(const std::filesystem::path& file,
                                        std::string_view contents) override {
        return real_.overwriteFile(file, contents);
    }
    Done<std::error_code> replaceFile(const std::filesystem::path& file, std::string_view contents) override {
        return real_.replaceFile(file, contents);
    }
    Done<std::error_code> makeFolder(const std::filesystem::path& folder) override {
        return real_.makeFolder(folder);
    }
    Expected<bool, std::error_code> remove(const std::filesystem::path& path) override {
        return real_.remove(path);
    }
    Done<std::error_code> removeAll(const std::filesystem::path& path) override {
        return real_.removeAll(path);
    }

    // When not 0, every move fails with this error number.
    std::atomic<int> moveError{0};
    // When true, every folder reads as not writable.
    std::atomic<bool> readOnly{false};
    // When not negative, the free space of every volume, in bytes.
    std::atomic<std::int64_t> freeSpace{roomyVolumeFreeSpace};
    // When not negative, the size of every volume, in bytes.
    std::atomic<std::int64_t> volumeSize{roomyVolumeSize};
    // When not negative, the entries (inodes) free on every volume, and their whole number.
    std::atomic<std::int64_t> freeEntries{roomyVolumeFreeEntries};
    std::atomic<std::int64_t> entryCount{roomyVolumeEntries};
    // Every volume reads as a roomy one until a test says otherwise, so that no test depends on
    // how full the machine's own disk is; -1 in each reads the real volume's figure.
    static constexpr std::int64_t roomyVolumeSize = std::int64_t(1) << 40;
    static constexpr std::int64_t roomyVolumeFreeSpace = std::int64_t(512) << 30;
    static constexpr std::int64_t roomyVolumeEntries = std::int64_t(64) << 20;
    static constexpr std::int64_t roomyVolumeFreeEntries = std::int64_t(32) << 20;

private:
    LinuxFileOperations real_;
};

} // namespace corvella::host
