/*
 * Gives Trash refusals an error category of their own, so that they travel as ordinary error
 * codes, and guards work on a listed item against its folder having been exchanged since. The
 * folder is opened first and its identity compared afterwards, so the handle a caller gets is the
 * very folder that was checked.
 */
#include "Host/FileTree.h"

#include <cerrno>

namespace corvella::host {

const std::error_category& trashRefusalCategory() {
    // A single static object, because error categories compare by address: codes made in different
    // places are equal only through it.
    static const struct Category final : std::error_category {
        const char* name() const noexcept override { return "trash"; }
        std::string message(int value) const override {
            switch (static_cast<TrashRefusal>(value)) {
            case TrashRefusal::alreadyInTrash:
                return "already in a trash folder";
            case TrashRefusal::noTrashOnVolume:
                return "no trash folder can be used on that file system";
            }
            return "refused by the Trash";
        }
    } category;
    return category;
}

std::error_code make_error_code(TrashRefusal refusal) {
    return {static_cast<int>(refusal), trashRefusalCategory()};
}

Done<std::error_code> checkSameFolder(const FileTree::FolderIdentity& expected,
                                      const FileTree::FolderIdentity& found, const std::string& path,
                                      std::string_view otherMount, std::string_view otherFolder) {
    // The mount is compared first, since an inode number has meaning only within its file system:
    // inode 2 on mount 5 against inode 2 on mount 7 gives EXDEV, not a match.
    if (expected.mount != 0 && found.mount != expected.mount)
        return fileFailure(EXDEV, std::string(otherMount) + path);
    if (expected.inode != 0 && found.inode != expected.inode)
        return fileFailure(ESTALE, std::string(otherFolder) + path);
    return done;
}

Expected<std::unique_ptr<FileTree::OpenedFolder>, std::error_code>
openListedFolder(const FileTree& files, const std::string& itemPath,
                 const FileTree::FolderIdentity& listedIn) {
    auto folder = files.openFolder(std::filesystem::path(itemPath).parent_path(), FileTree::Reach::item);
    if (!folder)
        return folder;
    // Asks the open handle rather than the path; on a mismatch the handle is dropped and only the
    // failure leaves.
    if (auto same = checkSameFolder(listedIn, (*folder)->identity(), itemPath, "another file system over ",
                                    "another folder holds ");
        !same)
        return same.failure();
    return folder;
}

} // namespace corvella::host
