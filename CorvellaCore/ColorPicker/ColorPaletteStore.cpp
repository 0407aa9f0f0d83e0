#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Domain/Error.h"

#include <nlohmann/json.hpp>

namespace corvella {

std::string ColorPaletteStore::encode(const std::vector<ColorPalette>& palettes) {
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
        throw Error("The palettes could not be saved because a name is not valid text.");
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

std::vector<ColorPalette> ColorPaletteStore::decode(std::string_view text) {
    try {
        const nlohmann::json array = nlohmann::json::parse(text);
        if (!array.is_array())
            return {};
        std::vector<ColorPalette> palettes;
        for (const nlohmann::json& record : array) {
            if (!record.is_object())
                return {};
            const auto id = ColorPalette::canonicalId(record.at("id").get<std::string>());
            if (!id)
                return {};
            const auto name = record.at("name").get<std::string>();
            const auto colorTexts = record.at("colors").get<std::vector<std::string>>();
            std::vector<PickedColor> colors;
            for (const std::string& colorText : colorTexts) {
                if (const auto color = PickedColor::fromHex(colorText))
                    colors.push_back(*color);
            }
            palettes.emplace_back(*id, name, colors);
        }
        return palettes;
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

std::vector<ColorPalette> ColorPaletteStore::load() const {
    const std::string text =
        dbQueue->read([](SQLite::Database& db) { return AppSettingsStore::get(db, key, "[]"); });
    return decode(text);
}

void ColorPaletteStore::save(const std::vector<ColorPalette>& palettes) const {
    const std::string text = encode(palettes);
    dbQueue->write([&](SQLite::Database& db) { AppSettingsStore::set(db, key, text); });
}

} // namespace corvella
