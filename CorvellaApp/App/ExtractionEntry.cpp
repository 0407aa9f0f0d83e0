#include "CorvellaApp/App/ExtractionEntry.h"

#include "Host/Host.h"

#include <string>
#include <utility>

namespace corvella {

namespace {

// Returns the pointer by reference, so install() can assign through it; as a local static it is
// ready even for calls made during static initialisation.
ExtractionEntry*& installed() {
    static ExtractionEntry* entry = nullptr;
    return entry;
}

} // namespace

ExtractionEntry& ExtractionEntry::shared() {
    if (ExtractionEntry* entry = installed())
        return *entry;
    return KeepingExtractionEntry::shared();
}

void ExtractionEntry::install(ExtractionEntry* entry) {
    installed() = entry;
}

void KeepingExtractionEntry::open(const std::vector<std::filesystem::path>& files, bool) {
    // Files are appended as they come, so one handed over twice is kept twice.
    kept_.insert(kept_.end(), files.begin(), files.end());
    host::current().log.info(host::LogCategory::extract, "extraction is not available in this build; kept " +
                                                             std::to_string(files.size()) +
                                                             " file(s) for it");
}

std::vector<std::filesystem::path> KeepingExtractionEntry::takeKeptFiles() {
    return std::exchange(kept_, {});
}

KeepingExtractionEntry& KeepingExtractionEntry::shared() {
    // Never deleted, so it stays usable while other statics are being destroyed at exit.
    static KeepingExtractionEntry* const entry = new KeepingExtractionEntry;
    return *entry;
}

} // namespace corvella
