// The classification of 7-Zip's error text, with archive paths of any bytes: it ends, answers a
// wrong password only for a run that asked for one, and names a missing part by its file name.
#include "CorvellaCore/Extract/SevenZip.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool askedForPassword = input.ConsumeBool();
    const std::int32_t status = input.ConsumeIntegralInRange<std::int32_t>(-2, 9);
    std::vector<std::string> paths;
    for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count)
        paths.push_back(input.ConsumeRandomLengthString(200));
    // Paths as 7-Zip prints them often stand in the text: give the fuzzer a way to put them there.
    std::string text;
    while (input.remaining_bytes() > 0) {
        const int piece = input.ConsumeIntegralInRange(0, 3);
        if (piece == 0 && !paths.empty())
            text +=
                SevenZip::printedPath(paths[input.ConsumeIntegralInRange<std::size_t>(0, paths.size() - 1)]);
        else
            text += input.ConsumeRandomLengthString(400);
    }
    const auto failure = SevenZip::failure(status, text, paths, askedForPassword);
    if (failure) {
        if (failure->kind == ExtractFailure::Kind::wrongPassword && !askedForPassword)
            std::abort();
        if (failure->kind == ExtractFailure::Kind::missingPart &&
            failure->text.find('/') != std::string::npos)
            std::abort();
    }
    for (const auto& candidates : SevenZip::skippedLinks(text)) {
        if (candidates.empty())
            std::abort();
        // Each split is a longer start of the same line (separators may overlap: " : : ").
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            if (candidates[i].size() <= candidates[i - 1].size() ||
                !candidates[i].starts_with(candidates[i - 1]))
                std::abort();
        }
    }
    return 0;
}
