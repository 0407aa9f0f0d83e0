// The window server's answer about its displays, built from the input as a property-list tree of
// any shape: the parse ends and keeps only what its rules allow.
#include "CorvellaCore/Switcher/DisplaySpaces.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace corvella;

namespace {

// Mixes full-range integers, raw bit patterns, finite doubles and small integers, since uniform
// draws alone would seldom repeat a value within one tree.
PropertyValue number(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return PropertyValue(input.ConsumeIntegral<std::int64_t>());
    case 1: {
        // Any bit pattern: NaN, infinities, values far beyond 64 bits, negative zero.
        const auto bits = input.ConsumeIntegral<std::uint64_t>();
        double value = 0;
        // Copying the bytes keeps the bit pattern; a cast would convert the integer's value and
        // could never give a NaN.
        std::memcpy(&value, &bits, sizeof value);
        return PropertyValue(value);
    }
    case 2:
        return PropertyValue(input.ConsumeFloatingPoint<double>());
    default:
        return PropertyValue(input.ConsumeIntegralInRange<std::int64_t>(0, 8));
    }
}

// Recursion ends because past depth 5 only kinds 0 to 3, the leaves, can be drawn: a container at
// depth 5 may hold leaves at depth 6, nothing deeper.
PropertyValue value(FuzzedDataProvider& input, int depth) {
    static const char* const keys[] = {
        "Display Identifier", "Current Space", "Spaces", "id64", "type", "other"};
    const int kind = input.ConsumeIntegralInRange(0, depth > 5 ? 3 : 5);
    switch (kind) {
    case 0:
        return PropertyValue(input.ConsumeBool());
    case 1:
        return number(input);
    case 2:
        return PropertyValue(input.ConsumeRandomLengthString(32));
    case 3:
        return PropertyValue(PropertyValue::Data(input.ConsumeIntegralInRange(0, 4), 7));
    case 4: {
        PropertyValue::Array array;
        // Spent input ends the loop early, so an array may hold fewer than `count` elements.
        for (int count = input.ConsumeIntegralInRange(0, 4); count > 0 && input.remaining_bytes() > 0;
             --count)
            array.push_back(value(input, depth + 1));
        return PropertyValue(std::move(array));
    }
    default: {
        PropertyValue::Dictionary dictionary;
        // A key drawn twice overwrites its earlier value, so four rounds may leave fewer than four
        // entries.
        for (int count = input.ConsumeIntegralInRange(0, 4); count > 0 && input.remaining_bytes() > 0;
             --count)
            dictionary[keys[input.ConsumeIntegralInRange(0, 5)]] = value(input, depth + 1);
        return PropertyValue(std::move(dictionary));
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const PropertyValue answer = value(input, 0);
    const auto displays = DisplaySpaces::parse(answer);
    // No result is accepted for any tree. A result needs an array at the root, tested before its
    // size is read, and at most one display per element: three elements allow zero to three.
    if (displays && (!answer.array() || displays->size() > answer.array()->size()))
        std::abort();
    return 0;
}
