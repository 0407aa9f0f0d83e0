/*
 * Declares the Linux form of the file operations interface, which covers moving, creating,
 * rewriting, listing and removing files as well as volume space and folder locks; the class adds
 * no fields of its own.
 */
#pragma once

#include "Host/FileOperations.h"

namespace corvella::host {

class LinuxFileOperations final : public FileOperations {
public:
    // Throws std::system_error on failure, also when `to` already exists.
    void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) override;
    // False covers a refused path, a missing file and one that is not empty alike.
    bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                const std::filesystem::path& relative) override;
    bool isEmptyFileBeneath(const std::filesystem::path& root,
                            const std::filesystem::path& relative) const override;
    bool isWritableFolder(const std::filesystem::path& folder) const override;
    std::optional<VolumeSpace> volumeSpace(const std::filesystem::path& folder) const override;
    // The lock lasts until the last copy of the returned pointer goes; null when the folder cannot
    // be opened or locked.
    std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) override;
    std::vector<FolderEntry> listFolder(const std::filesystem::path& folder,
                                        std::error_code& error) const override;
    std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& link) const override;
    FileCreation createFile(const std::filesystem::path& file) override;
    bool overwriteFile(const std::filesystem::path& file, std::string_view contents) override;
    bool replaceFile(const std::filesystem::path& file, std::string_view contents) override;
    bool makeFolder(const std::filesystem::path& folder) override;
    bool remove(const std::filesystem::path& path, std::error_code& error) override;
    bool removeAll(const std::filesystem::path& path) override;
};

} // namespace corvella::host
