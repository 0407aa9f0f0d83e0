#pragma once

#include "CorvellaCore/Clipboard/ClipboardContent.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Helpers shared by the JSON forms of the clipboard values.
namespace corvella::ClipboardJson {

// Serialises an object; a text that is not valid UTF-8 throws ClipboardError.
std::string dump(const nlohmann::ordered_json& object);
// Parses text that must be one JSON object; anything else throws ClipboardError.
nlohmann::json parseObject(std::string_view json);

// The member `name` of `object`: no value when missing or null; a value of another type throws.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* name);
std::optional<ClipboardBytes> optionalBase64(const nlohmann::json& object, const char* name);
std::optional<std::vector<std::string>> optionalStringArray(const nlohmann::json& object, const char* name);

} // namespace corvella::ClipboardJson
