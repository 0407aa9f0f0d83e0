#pragma once

#include "Host/Linux/LinuxFileOperations.h"

#include <atomic>

namespace corvella::host {

// The real file operations, with moves that a test can make fail.
class SimulatedFileOperations final : public FileOperations {
public:
    void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                const std::filesystem::path& relative) override {
        return real_.removeEmptyFileBeneath(root, relative);
    }
    bool isWritableFolder(const std::filesystem::path& folder) const override;
    std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) override {
        return real_.lockFolder(folder);
    }
    std::optional<std::int64_t> availableSpace(const std::filesystem::path& folder) const override {
        if (const std::int64_t space = freeSpace; space >= 0)
            return space;
        return real_.availableSpace(folder);
    }

    // When not 0, every move fails with this error number.
    std::atomic<int> moveError{0};
    // When true, every folder reads as not writable.
    std::atomic<bool> readOnly{false};
    // When not negative, the free space of every volume, in bytes.
    std::atomic<std::int64_t> freeSpace{-1};

private:
    LinuxFileOperations real_;
};

} // namespace corvella::host
