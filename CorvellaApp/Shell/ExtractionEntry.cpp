#include "CorvellaApp/Shell/ExtractionEntry.h"

#include "Host/Host.h"

#include <string>

namespace corvella {

namespace {

ExtractionEntry*& installed() {
    static ExtractionEntry* entry = nullptr;
    return entry;
}

} // namespace

ExtractionEntry& ExtractionEntry::shared() {
    if (ExtractionEntry* entry = installed())
        return *entry;
    return UnavailableExtractionEntry::shared();
}

void ExtractionEntry::install(ExtractionEntry* entry) {
    installed() = entry;
}

void UnavailableExtractionEntry::open(const std::vector<std::filesystem::path>& files, bool) {
    if (files.empty())
        return;
    const std::string count = std::to_string(files.size());
    if (told_) {
        log_.debug(host::LogCategory::extract,
                   count + " more file(s) opened with Corvella are not extracted");
        return;
    }
    told_ = true;
    log_.info(
        host::LogCategory::extract,
        "archive extraction is not part of this build: " + count +
            " file(s) opened with Corvella are not extracted, and neither are any opened later in this run");
}

UnavailableExtractionEntry& UnavailableExtractionEntry::shared() {
    static UnavailableExtractionEntry* const entry = new UnavailableExtractionEntry(host::current().log);
    return *entry;
}

} // namespace corvella
