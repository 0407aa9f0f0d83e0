/*
 * Writes and reads the JSON behind stored clipboard values and turns bad data into ClipboardError.
 * A reader first passes the text to parseObject and then asks the optional functions for single
 * members. Those share member for the lookup and throwWrongType for the error, so a missing member
 * and a null one are treated alike.
 */
#include "CorvellaCore/Clipboard/ClipboardJson.h"

#include "CorvellaCore/Clipboard/Base64.h"
#include "CorvellaCore/Clipboard/ClipboardError.h"

namespace corvella::ClipboardJson {

namespace {

// Marked noreturn because callers go on to use the value right after the check.
[[noreturn]] void throwWrongType(const char* name, const char* expected) {
    throw ClipboardError(std::string("The clipboard item is damaged: its member \"") + name + "\" is not " +
                         expected + ".");
}

const nlohmann::json* member(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into object, so it is valid only while that object lives unchanged.
    return &*it;
}

} // namespace

std::string dump(const nlohmann::ordered_json& object) {
    try {
        // With its default settings dump throws a type_error on invalid UTF-8 instead of replacing
        // the bytes.
        return object.dump();
    } catch (const nlohmann::json::type_error&) {
        throw ClipboardError(
            "The clipboard item could not be stored: it holds text that is not valid UTF-8.");
    }
}

nlohmann::json parseObject(std::string_view json) {
    // With exceptions off, a syntax error gives a discarded value, which has to be tested before
    // the type.
    nlohmann::json object = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (object.is_discarded())
        throw ClipboardError("The clipboard item is damaged: its data is not valid JSON.");
    if (!object.is_object())
        throw ClipboardError("The clipboard item is damaged: its data is not a JSON object.");
    return object;
}

std::optional<std::string> optionalString(const nlohmann::json& object, const char* name) {
    const auto* value = member(object, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throwWrongType(name, "a string");
    return value->get<std::string>();
}

std::optional<ClipboardBytes> optionalBase64(const nlohmann::json& object, const char* name) {
    const auto* value = member(object, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throwWrongType(name, "a base64 string");
    // get_ref reads the string in place, sparing a copy of what may be a large encoded picture.
    auto bytes = Base64::decode(value->get_ref<const std::string&>());
    if (!bytes)
        throwWrongType(name, "valid base64");
    return bytes;
}

std::optional<std::vector<std::string>> optionalStringArray(const nlohmann::json& object, const char* name) {
    const auto* value = member(object, name);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        throwWrongType(name, "an array of strings");
    std::vector<std::string> result;
    result.reserve(value->size());
    for (const auto& element : *value) {
        // A null is skipped only as a whole member; inside the array it is an error like any other
        // non-string.
        if (!element.is_string())
            throwWrongType(name, "an array of strings");
        result.push_back(element.get<std::string>());
    }
    return result;
}

} // namespace corvella::ClipboardJson
