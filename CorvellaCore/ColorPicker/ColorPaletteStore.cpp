/*
 * Converts palettes to and from one JSON text and keeps that text in a single settings row. save()
 * runs encode() and then replaces the whole row, while read() fetches the row and passes it to
 * decode(), with load() on top for callers that need a list in any case. Decoding is strict about
 * the structure and lenient only about color texts that do not parse.
 */
#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Data/DatabaseQueue.h"

#include <nlohmann/json.hpp>

namespace corvella {

Expected<std::string, PaletteEncodingFailure>
ColorPaletteStore::encode(const std::vector<ColorPalette>& palettes) {
    // An explicit array, since a default json value is null: no palettes must be stored as "[]",
    // because decode() refuses anything but an array. The same holds for the colors below.
    nlohmann::json array = nlohmann::json::array();
    for (const ColorPalette& palette : palettes) {
        nlohmann::json colors = nlohmann::json::array();
        for (const PickedColor& color : palette.colors)
            colors.push_back(color.hex());
        array.push_back({{"id", palette.id}, {"name", palette.name}, {"colors", std::move(colors)}});
    }
    std::string text;
    try {
        text = array.dump();
    } catch (const nlohmann::json::exception&) {
        // The library's only way of telling text that is not UTF-8.
        return Failed<PaletteEncodingFailure>{
            PaletteEncodingFailure::nameNotText,
            "The palettes could not be saved because a name is not valid text."};
    }
    // Outside strings compact JSON has no "/", so every one of them is inside a string.
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '/')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::optional<std::vector<ColorPalette>> ColorPaletteStore::decode(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is not an array either,
    // so the next check covers both cases.
    const nlohmann::json array = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!array.is_array())
        return std::nullopt;
    std::vector<ColorPalette> palettes;
    for (const nlohmann::json& record : array) {
        // One malformed record refuses the whole list; skipping it would let the next save() erase
        // it from the row.
        if (!record.is_object())
            return std::nullopt;
        const auto id = record.find("id");
        const auto name = record.find("name");
        const auto colorTexts = record.find("colors");
        if (id == record.end() || !id->is_string() || name == record.end() || !name->is_string() ||
            colorTexts == record.end() || !colorTexts->is_array())
            return std::nullopt;
        const auto canonical = ColorPalette::canonicalId(id->get_ref<const std::string&>());
        if (!canonical)
            return std::nullopt;
        std::vector<PickedColor> colors;
        for (const nlohmann::json& colorText : *colorTexts) {
            if (!colorText.is_string())
                return std::nullopt;
            // A string that is no color is dropped, whereas an element that is no string refuses
            // the list above.
            if (const auto color = PickedColor::fromHex(colorText.get_ref<const std::string&>()))
                colors.push_back(*color);
        }
        // The constructor drops repeated colors, so "#3352d6" and "#3352D6" in a row come back as
        // one.
        palettes.emplace_back(*canonical, name->get_ref<const std::string&>(), colors);
    }
    return palettes;
}

std::optional<std::vector<ColorPalette>> ColorPaletteStore::read() const {
    // A missing row reads as "[]" and so as an empty list, not as a row that cannot be decoded.
    const std::string text =
        dbQueue->read([](SQLite::Database& db) { return AppSettingsStore::get(db, key, "[]"); });
    return decode(text);
}

// Callers that must tell a damaged row from an empty list need read() instead.
std::vector<ColorPalette> ColorPaletteStore::load() const {
    return read().value_or(std::vector<ColorPalette>{});
}

Done<PaletteEncodingFailure> ColorPaletteStore::save(const std::vector<ColorPalette>& palettes) const {
    // Encoding comes before the write, so a name that is not valid text leaves the database
    // untouched.
    const auto text = encode(palettes);
    if (!text)
        return text.failure();
    dbQueue->write([&](SQLite::Database& db) { AppSettingsStore::set(db, key, *text); });
    return done;
}

} // namespace corvella
