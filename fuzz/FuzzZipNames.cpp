// Legacy ZIP name recovery over names of any bytes: the encoding guess and each recovered name
// end, and a recovered name is valid UTF-8 and still one name of the same folder (no "/", NUL,
// "." or ".."), since the entry is renamed to it beside itself.
#include "CorvellaCore/Extract/SevenZip.h"
#include "CorvellaCore/Extract/ZipNames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static const char* const languages[] = {"en", "ja", "zh-Hant-TW", "zh-Hans", "ko",
                                            "ru", "vi", "th",         "cs",      ""};
    std::vector<std::string> preferred;
    for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count)
        preferred.push_back(languages[input.ConsumeIntegralInRange(0, 9)]);
    std::vector<std::string> names;
    while (input.remaining_bytes() > 0 && names.size() < 64) {
        // Names arrive as 7-Zip shows them: UTF-8 where the stored bytes are, else code page 437.
        const std::string bytes = input.ConsumeRandomLengthString(255);
        auto shown = ZipNames::decode(bytes, ZipEncoding::utf8);
        if (!shown)
            shown = ZipNames::decode(bytes, ZipEncoding::cp437);
        if (shown)
            names.push_back(*shown);
    }
    const auto encoding = ZipNames::encoding(names, preferred);
    for (const std::string& name : names) {
        if (!encoding)
            break;
        if (const auto recovered = ZipNames::recovered(name, *encoding)) {
            if (SevenZip::decoded(*recovered) != *recovered)
                std::abort();
            const bool plainName = name.find_first_of(std::string("/\0", 2)) == std::string::npos;
            if (plainName && (recovered->find_first_of(std::string("/\0", 2)) != std::string::npos ||
                              recovered->empty() || *recovered == "." || *recovered == ".."))
                std::abort();
        }
    }
    return 0;
}
