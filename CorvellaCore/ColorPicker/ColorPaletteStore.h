#pragma once

#include "CorvellaCore/ColorPicker/ColorPalette.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

class DatabaseQueue;

// The palettes as the settings row "color_palettes": a compact JSON array of objects with the
// keys "id" (upper-case UUID), "name" and "colors" (HEX texts), "/" written as "\/".
struct ColorPaletteStore {
    static constexpr const char* key = "color_palettes";

    std::shared_ptr<DatabaseQueue> dbQueue;

    // The stored list; absent when the row cannot be decoded, which stays untouched until the
    // next save. Throws only when the database read fails.
    std::optional<std::vector<ColorPalette>> read() const;
    // The stored list, where a row that cannot be decoded reads as no palettes.
    std::vector<ColorPalette> load() const;
    // Replaces the stored list; throws when encoding or the database write fails.
    void save(const std::vector<ColorPalette>& palettes) const;

    // The stored text of a list, and the list of a stored text (absent when it cannot be decoded;
    // colors that are no HEX color are skipped).
    static std::string encode(const std::vector<ColorPalette>& palettes);
    static std::optional<std::vector<ColorPalette>> decode(std::string_view text);
};

} // namespace corvella
