/*
 * Turns each configured file into a promise when the drop carries the marker; a delivery writes
 * the file and calls back before it returns.
 */
#include "Host/Simulated/SimulatedFilePromises.h"

#include <QMimeData>

#include <fstream>

namespace corvella::host {

namespace {

class SimulatedFilePromise final : public FilePromise {
public:
    // Copies the file, so later changes to `files` leave this promise alone, but refers to the
    // owner's `deliveredTo`, so the owner must outlive it.
    SimulatedFilePromise(SimulatedFilePromises::File file, std::vector<std::filesystem::path>& deliveredTo)
        : file_(std::move(file)), deliveredTo_(deliveredTo) {}

    void deliver(const std::filesystem::path& folder,
                 std::function<void(std::optional<std::filesystem::path>)> delivered) override {
        // Recorded before the contents are checked, so failed deliveries count too.
        deliveredTo_.push_back(folder);
        if (!file_.contents) {
            delivered(std::nullopt);
            return;
        }
        const std::filesystem::path path = folder / file_.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *file_.contents;
        // Closing flushes, so a late write error shows in the stream state tested next.
        out.close();
        delivered(out ? std::optional<std::filesystem::path>(path) : std::nullopt);
    }

private:
    SimulatedFilePromises::File file_;
    std::vector<std::filesystem::path>& deliveredTo_;
};

} // namespace

std::vector<std::shared_ptr<FilePromise>> SimulatedFilePromises::promises(const QMimeData& data) {
    std::vector<std::shared_ptr<FilePromise>> result;
    if (!data.hasFormat(marker))
        return result;
    for (const File& file : files)
        result.push_back(std::make_shared<SimulatedFilePromise>(file, deliveredTo));
    return result;
}

} // namespace corvella::host
