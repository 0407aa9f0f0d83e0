#include "Host/FileTree.h"

namespace corvella::host {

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

} // namespace corvella::host
