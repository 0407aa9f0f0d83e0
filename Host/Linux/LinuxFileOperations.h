#pragma once

#include "Host/FileOperations.h"

namespace corvella::host {

class LinuxFileOperations final : public FileOperations {
public:
    void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                const std::filesystem::path& relative) override;
    bool isWritableFolder(const std::filesystem::path& folder) const override;
    std::optional<VolumeSpace> volumeSpace(const std::filesystem::path& folder) const override;
    std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) override;
};

} // namespace corvella::host
