/*
 * Reports files handed over for extraction in the log and drops them, with one info line per
 * object and debug lines after that.
 */
#include "CorvellaApp/Shell/ExtractionEntry.h"

#include "Host/Host.h"

#include <string>

namespace corvella {

void UnavailableExtractionEntry::open(const std::vector<std::filesystem::path>& files, bool) {
    // Returns before told_ is set, so an empty list doesn't use up the info line.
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

} // namespace corvella
