#include "Host/FileTree.h"

#include <cerrno>

namespace corvella::host {

FileTree::Listing FileTree::Listing::of(std::vector<std::string> names) {
    return {Outcome::listed, std::move(names), {}};
}

FileTree::Listing FileTree::Listing::refused(std::error_code error) {
    const bool absent = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    return {absent ? Outcome::absent : Outcome::failed, {}, error};
}

std::string FileTree::Listing::description() const {
    switch (outcome) {
    case Outcome::listed:
        return "listed";
    case Outcome::absent:
        return "absent";
    case Outcome::failed:
        break;
    }
    return "failed: " + error.message();
}

FileTree::Listing FileTree::list(const std::filesystem::path& folder) const {
    // A binding that lists through descriptors answers this itself; this serves the others.
    try {
        return Listing::of(listNames(folder));
    } catch (const std::system_error& error) {
        return Listing::refused(error.code());
    }
}

const std::error_category& trashRefusalCategory() {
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

void checkSameFolder(const FileTree::FolderIdentity& expected, const FileTree::FolderIdentity& found,
                     const std::string& path, std::string_view otherMount, std::string_view otherFolder) {
    if (expected.mount != 0 && found.mount != expected.mount)
        throw std::system_error(EXDEV, std::generic_category(), std::string(otherMount) + path);
    if (expected.inode != 0 && found.inode != expected.inode)
        throw std::system_error(ESTALE, std::generic_category(), std::string(otherFolder) + path);
}

} // namespace corvella::host
