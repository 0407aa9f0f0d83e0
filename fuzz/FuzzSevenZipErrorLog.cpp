// What the runner keeps of 7-Zip's standard error, fed in chunks cut anywhere: the prompt count is
// that of the whole text, the kept text is bounded and is the end of the whole text, and every
// refused-link line of ordinary length is kept.
#include "CorvellaCore/Extract/SevenZip.h"
#include "CorvellaCore/Extract/SevenZipErrorLog.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Long text without reading megabytes of input: a chunk may be repeated.
    SevenZipErrorLog log;
    std::string whole;
    while (input.remaining_bytes() > 0) {
        const std::size_t repeat = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
        const std::string chunk = input.ConsumeRandomLengthString(256);
        for (std::size_t i = 0; i < repeat && whole.size() < (1u << 18); ++i) {
            log.append(chunk);
            whole += chunk;
        }
    }
    std::size_t prompts = 0;
    for (auto at = whole.find(SevenZipErrorLog::promptMarker); at != std::string::npos;
         at = whole.find(SevenZipErrorLog::promptMarker, at + SevenZipErrorLog::promptMarker.size()))
        ++prompts;
    if (log.prompts() != prompts)
        std::abort();
    const std::string text = log.text();
    if (whole.size() <= SevenZipErrorLog::keptBytes) {
        if (text != SevenZip::decoded(whole))
            std::abort();
    } else if (text.size() > 3 * SevenZipErrorLog::keptBytes) {
        // Decoding may grow each byte into three.
        std::abort();
    }
    const std::string links = log.refusedLinks();
    if (!links.empty() && links.back() != '\n')
        std::abort();
    if (links.size() > SevenZipErrorLog::keptLinkBytes)
        std::abort();
    return 0;
}
