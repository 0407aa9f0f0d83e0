#pragma once

#include <filesystem>
#include <vector>

namespace corvella {

// Where files handed to the program go: the extraction queue and its window. The extraction
// window comes with its own feature, which installs its entry here; until then the keeping
// entry below stands in.
class ExtractionEntry {
public:
    virtual ~ExtractionEntry() = default;

    // Queues the files for extraction; `fromShelf` tells whether they came from the drop zone.
    virtual void open(const std::vector<std::filesystem::path>& files, bool fromShelf) = 0;
    // Whether the extraction window exists and is on screen.
    virtual bool isWindowVisible() const = 0;

    // The installed entry, or the process-wide keeping entry when none is installed.
    static ExtractionEntry& shared();
    // Installs `entry` (kept alive by the caller); none puts the keeping entry back.
    static void install(ExtractionEntry* entry);
};

// The entry that stands in while the program has no extraction: it keeps the files, in order,
// for the extraction feature to take when it starts, and never has a window on screen.
class KeepingExtractionEntry final : public ExtractionEntry {
public:
    void open(const std::vector<std::filesystem::path>& files, bool fromShelf) override;
    bool isWindowVisible() const override { return false; }

    // The files handed over so far, oldest first; taking them empties the list.
    std::vector<std::filesystem::path> takeKeptFiles();

    // The one keeping entry of the process, behind `ExtractionEntry::shared()`.
    static KeepingExtractionEntry& shared();

private:
    std::vector<std::filesystem::path> kept_;
};

} // namespace corvella
