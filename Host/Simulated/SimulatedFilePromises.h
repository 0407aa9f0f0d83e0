#pragma once

#include "Host/FilePromises.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// Drops that promise files: a drop whose data carries `marker` promises the `files` set now. Each
// promise writes its file at once when asked, or fails when it has no contents.
class SimulatedFilePromises final : public FilePromises {
public:
    struct File {
        std::string name;
        // Absent: the delivery fails.
        std::optional<std::string> contents;
    };

    std::vector<std::shared_ptr<FilePromise>> promises(const QMimeData& data) override;

    static inline const QString marker = QStringLiteral("application/x-corvella-promised-file");
    std::vector<File> files;
    // The folders deliveries were asked to write into, one entry per delivery.
    std::vector<std::filesystem::path> deliveredTo;
};

} // namespace corvella::host
