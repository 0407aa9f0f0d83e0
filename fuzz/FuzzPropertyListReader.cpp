// Property lists of any bytes, in the XML and the binary form, read as the bundles' Info.plist and
// the launch jobs' lists are: reading one ends with its value or a refusal that says why, never
// both and never neither; the property-list library is never left to abort on what it is handed;
// and what is read nests no deeper than the reader follows.
#include "CorvellaCore/Cleanup/PropertyListReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace corvella;

namespace {

// How deep `value` nests; aborts on a string with a NUL character, which is never read.
int depthOf(const PropertyValue& value) {
    int deepest = 0;
    if (const auto* text = value.text(); text && std::memchr(text->data(), 0, text->size()))
        std::abort();
    if (const auto* array = value.array()) {
        for (const auto& element : *array)
            deepest = std::max(deepest, depthOf(element) + 1);
    } else if (const auto* dictionary = value.dictionary()) {
        for (const auto& [key, element] : *dictionary) {
            if (key.find('\0') != std::string::npos)
                std::abort();
            deepest = std::max(deepest, depthOf(element) + 1);
        }
    }
    return deepest;
}

void check(std::string_view bytes) {
    const auto reading = PropertyListReader::read(bytes);
    if (reading.value.has_value() == !reading.refusal.empty())
        std::abort();
    if (reading.value && depthOf(*reading.value) > PropertyListReader::maximumDepth)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // The same bytes behind the binary form's magic, so that mutations reach the binary reader
    // without having to keep it.
    if (!bytes.starts_with("bplist00"))
        check("bplist00" + std::string(bytes));
    return 0;
}
