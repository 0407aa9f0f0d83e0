#include "CorvellaApp/App/ExtractionEntry.h"

#include "Host/Host.h"

#include <string>

namespace corvella {

namespace {

class KeepingEntry final : public ExtractionEntry {
public:
    void open(const std::vector<std::filesystem::path>& files, bool) override {
        kept.insert(kept.end(), files.begin(), files.end());
        host::current().log.info(host::LogCategory::extract,
                                 "extraction is not available in this build; kept " +
                                     std::to_string(files.size()) + " file(s) for it");
    }
    bool isWindowVisible() const override { return false; }

    std::vector<std::filesystem::path> kept;
};

KeepingEntry& keepingEntry() {
    static KeepingEntry* const entry = new KeepingEntry;
    return *entry;
}

ExtractionEntry*& installed() {
    static ExtractionEntry* entry = nullptr;
    return entry;
}

} // namespace

ExtractionEntry& ExtractionEntry::shared() {
    if (ExtractionEntry* entry = installed())
        return *entry;
    return keepingEntry();
}

void ExtractionEntry::install(ExtractionEntry* entry) {
    installed() = entry;
}

std::vector<std::filesystem::path> ExtractionEntry::takeKeptFiles() {
    return std::exchange(keepingEntry().kept, {});
}

} // namespace corvella
