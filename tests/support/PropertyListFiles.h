/*
 * Turns property values into real property list files through libplist, so tests can lay out
 * bundles on disk. A value becomes a tree of nodes, the tree becomes XML or binary bytes, and the
 * bytes are written out; `makeBundle` goes through all of these steps.
 */
#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <plist/plist.h>
#include <string>

namespace corvella::test {

enum class PlistFormat { xml, binary };

// Recurses through arrays and dictionaries. The caller owns the returned root and frees it with
// plist_free, which releases the nodes below it too.
inline plist_t toPlistNode(const PropertyValue& value) {
    const auto& storage = value.storage();
    if (const auto* b = std::get_if<bool>(&storage))
        return plist_new_bool(*b ? 1 : 0);
    if (const auto* i = std::get_if<std::int64_t>(&storage))
        return plist_new_uint(static_cast<std::uint64_t>(*i));
    if (const auto* d = std::get_if<double>(&storage))
        return plist_new_real(*d);
    if (const auto* s = std::get_if<std::string>(&storage))
        return plist_new_string(s->c_str());
    // The size goes along with the pointer, so zero bytes inside the data are kept.
    if (const auto* data = std::get_if<PropertyValue::Data>(&storage))
        return plist_new_data(reinterpret_cast<const char*>(data->data()), data->size());
    if (const auto* array = value.array()) {
        plist_t node = plist_new_array();
        // Appending hands the child over to the array, so it must not be freed separately; the
        // same holds for dictionary items below.
        for (const auto& element : *array)
            plist_array_append_item(node, toPlistNode(element));
        return node;
    }
    plist_t node = plist_new_dict();
    // A dictionary is the one kind left here, so its pointer is used unchecked; a new kind of
    // value needs its own case above this.
    for (const auto& [key, element] : *value.dictionary())
        plist_dict_set_item(node, key.c_str(), toPlistNode(element));
    return node;
}

// The bytes of `value` as a property list of that form.
inline std::string plistBytes(const PropertyValue& value, PlistFormat format) {
    plist_t node = toPlistNode(value);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::xml)
        plist_to_xml(node, &bytes, &length);
    else
        plist_to_bin(node, &bytes, &length);
    // Built from the length because binary output can contain zero bytes, where a C string would
    // be cut short.
    std::string result(bytes, length);
    // The buffer is a separate allocation from the tree, so both are released, after the copy is
    // made.
    std::free(bytes);
    plist_free(node);
    return result;
}

// Writes `value` as a property list at `path`, making the folders above it.
inline void writePlist(const std::filesystem::path& path, const PropertyValue& value,
                       PlistFormat format = PlistFormat::xml) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the bytes unchanged; an existing file is replaced.
    std::ofstream(path, std::ios::binary) << plistBytes(value, format);
}

// An application bundle "<folder>/<name>" holding Contents/Info.plist with these keys.
inline std::filesystem::path makeBundle(const std::filesystem::path& folder, const std::string& name,
                                        const PropertyValue::Dictionary& info,
                                        PlistFormat format = PlistFormat::xml) {
    // For folder /tmp/a and name Demo.app this writes /tmp/a/Demo.app/Contents/Info.plist and
    // returns /tmp/a/Demo.app. Only the property list is made, no executable.
    const auto bundle = folder / name;
    writePlist(bundle / "Contents" / "Info.plist", info, format);
    return bundle;
}

} // namespace corvella::test
