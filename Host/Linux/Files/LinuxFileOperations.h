/*
 * Declares the Linux form of the file operations, a class without fields, so its objects are
 * interchangeable and anything that must last, such as a folder lock, lives in what a method
 * returns.
 */
#pragma once

#include "Host/FileOperations.h"

namespace corvella::host {

class LinuxFileOperations final : public FileOperations {
public:
    Done<std::error_code> moveWithoutReplacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override;
    // `relative` must be a relative path without ".."; otherwise this and the next method return
    // false, just as for a file that is missing or not empty.
    bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                const std::filesystem::path& relative) override;
    bool isEmptyFileBeneath(const std::filesystem::path& root,
                            const std::filesystem::path& relative) const override;
    bool isWritableFolder(const std::filesystem::path& folder) const override;
    std::optional<VolumeSpace> volumeSpace(const std::filesystem::path& folder) const override;
    // The lock lasts until the last copy of the returned pointer is gone, so the caller must keep
    // it.
    std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) override;
    Done<std::error_code> listFolder(const std::filesystem::path& folder,
                                     const std::function<void(FolderEntry&&)>& each) const override;
    std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& link) const override;
    Expected<FileCreation, std::error_code> createFile(const std::filesystem::path& file) override;
    // Needs an existing file, whereas replaceFile also creates the file and its folders.
    Done<std::error_code> overwriteFile(const std::filesystem::path& file,
                                        std::string_view contents) override;
    Done<std::error_code> replaceFile(const std::filesystem::path& file, std::string_view contents) override;
    Done<std::error_code> makeFolder(const std::filesystem::path& folder) override;
    Expected<bool, std::error_code> remove(const std::filesystem::path& path) override;
    Done<std::error_code> removeAll(const std::filesystem::path& path) override;
};

} // namespace corvella::host
