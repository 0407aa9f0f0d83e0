#pragma once

#include <filesystem>
#include <vector>

namespace corvella {

// Where files handed to the program go: the extraction queue and its window. The extraction
// window comes with its own feature; until it installs itself here, the files are kept (in
// order) for it to take, and no extraction window is ever visible.
class ExtractionEntry {
public:
    virtual ~ExtractionEntry() = default;

    // Queues the files for extraction; `fromShelf` tells whether they came from the drop zone.
    virtual void open(const std::vector<std::filesystem::path>& files, bool fromShelf) = 0;
    // Whether the extraction window exists and is on screen.
    virtual bool isWindowVisible() const = 0;

    // The installed entry (the keeping one until the extraction feature installs its own).
    static ExtractionEntry& shared();
    // Installs `entry` (kept alive by the caller); none puts the keeping entry back.
    static void install(ExtractionEntry* entry);

    // Files handed over while no extraction feature was installed, oldest first; taking them
    // empties the list.
    static std::vector<std::filesystem::path> takeKeptFiles();
};

} // namespace corvella
