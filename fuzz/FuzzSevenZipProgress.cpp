// 7-Zip's progress stream: any chunk is read in one pass, and a short piece is read exactly as
// the progress pattern describes it (the pattern serves as the reference on short input only, as
// it recurses once per character).
#include "CorvellaCore/Extract/SevenZip.h"

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto value = SevenZip::progress(text)) {
        if (value->percent < 0 || value->percent > 100)
            std::abort();
    }
    if (size <= 48 && text.find_first_of("\b\r\n") == std::string::npos) {
        static const std::regex pattern(R"(\s*(\d{1,3})%(?:\s+\d+)?(?:\s+-\s+(.+?))?\s*)");
        std::smatch match;
        std::optional<SevenZipProgress> expected;
        if (std::regex_match(text, match, pattern)) {
            expected = SevenZipProgress{std::min(std::stoi(match[1].str()), 100), std::nullopt};
            if (match[2].matched)
                expected->item = match[2].str();
        }
        if (SevenZip::progressLine(text) != expected)
            std::abort();
    }
    return 0;
}
