#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace corvella {

namespace host {
class Log;
}

// Where files handed to the program go: the extraction queue and its window. A program without
// extraction hands them to the entry below instead.
class ExtractionEntry {
public:
    virtual ~ExtractionEntry() = default;

    // Queues the files for extraction; `fromShelf` tells whether they came from the drop zone.
    virtual void open(const std::vector<std::filesystem::path>& files, bool fromShelf) = 0;
    // Whether the extraction window exists and is on screen.
    virtual bool isWindowVisible() const = 0;
};

// The entry that stands in while the program has no extraction. Files handed to it are not
// extracted and not kept (nothing could take them before the program quits): the first time, the
// log says so at the info level with their count; later files are counted in the debug log only.
class UnavailableExtractionEntry final : public ExtractionEntry {
public:
    explicit UnavailableExtractionEntry(host::Log& log) : log_(log) {}

    void open(const std::vector<std::filesystem::path>& files, bool fromShelf) override;
    bool isWindowVisible() const override { return false; }

private:
    host::Log& log_;
    bool told_ = false;
};

} // namespace corvella
