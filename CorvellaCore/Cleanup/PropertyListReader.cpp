#include "CorvellaCore/Cleanup/PropertyListReader.h"

#include <cstdlib>
#include <memory>
#include <plist/plist.h>

namespace corvella::PropertyListReader {
namespace {

// Property lists start counting time at 2001-01-01.
constexpr double referenceDateOffset = 978307200.0;
// Deeper nesting is refused rather than followed.
constexpr int maximumDepth = 256;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

std::optional<PropertyValue> convert(plist_t node, int depth) {
    if (!node || depth > maximumDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PropertyValue(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return PropertyValue(value);
    }
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return PropertyValue(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PropertyValue(value);
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        return PropertyValue(referenceDateOffset + seconds + micro / 1e6);
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        if (!value)
            return std::nullopt;
        std::string text(value);
        std::free(value);
        return PropertyValue(std::move(text));
    }
    case PLIST_DATA: {
        char* value = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        PropertyValue::Data data(reinterpret_cast<std::uint8_t*>(value), reinterpret_cast<std::uint8_t*>(value) + length);
        std::free(value);
        return PropertyValue(std::move(data));
    }
    case PLIST_ARRAY: {
        PropertyValue::Array array;
        const auto size = plist_array_get_size(node);
        array.reserve(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            auto element = convert(plist_array_get_item(node, i), depth + 1);
            if (!element)
                return std::nullopt;
            array.push_back(std::move(*element));
        }
        return PropertyValue(std::move(array));
    }
    case PLIST_DICT: {
        PropertyValue::Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        if (!iterator)
            return PropertyValue(std::move(dictionary));
        bool failed = false;
        while (true) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            std::string name(key);
            std::free(key);
            auto converted = convert(value, depth + 1);
            if (!converted) {
                failed = true;
                break;
            }
            dictionary.insert_or_assign(std::move(name), std::move(*converted));
        }
        std::free(iterator);
        if (failed)
            return std::nullopt;
        return PropertyValue(std::move(dictionary));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<PropertyValue> parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > maximumBytes)
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    const std::unique_ptr<void, PlistFree> owner(root);
    return convert(root, 0);
}

std::optional<PropertyValue::Dictionary> dictionary(std::string_view bytes) {
    auto value = parse(bytes);
    if (!value || !value->dictionary())
        return std::nullopt;
    return *value->dictionary();
}

} // namespace corvella::PropertyListReader
