#pragma once

#include "Host/FileTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella::test {

// A folder tree held in memory and built by the test, for trees no test could make on disk (many
// large files, any dates): items with the status the test gives them, listed and walked in the
// order added. A folder is there when it was added or when an added path lies below it, but a
// walk visits only the items added. Nothing in it is a trash folder, and it cannot be changed:
// moving and removing fail with ENOTSUP, and emptying it as a Trash removes none of its items.
class ScriptedFileTree final : public host::FileTree {
public:
    // Adds an item; without an inode number it gets the next one.
    void add(const std::string& path, Status status);
    // Adds a regular file of `bytes` allocated bytes.
    void addFile(const std::string& path, std::int64_t bytes);

    Expected<std::unique_ptr<OpenedFolder>, std::error_code> openFolder(const std::filesystem::path& path,
                                                                        Reach reach) const override;
    bool exists(const std::filesystem::path& path) const override;
    bool isSymbolicLink(const std::filesystem::path& path) const override;
    std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) const override;
    Expected<std::vector<std::string>, std::error_code>
    listNames(const std::filesystem::path& folder) const override;
    std::int64_t allocatedSize(const std::filesystem::path& path) const override;
    std::optional<Status> status(const std::filesystem::path& path) const override;
    Done<std::error_code> walk(const std::filesystem::path& root, const WalkOptions& options,
                               const std::function<WalkStep(const WalkItem&)>& visit) const override;
    Done<std::error_code> checkLocation(const std::filesystem::path& path) const override;
    Done<std::error_code> moveToTrash(const std::filesystem::path& folder, const std::string& name) override;
    bool isInsideTrash(const std::filesystem::path&) const override { return false; }

private:
    struct Item {
        std::string path;
        std::string name;
        Status status;
    };

    const Item* find(const std::string& path) const;

    std::vector<Item> items_;
};

} // namespace corvella::test
