#pragma once

#include "CorvellaCore/ColorPicker/ColorPalette.h"

#include <memory>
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

    // Throws only when the database read fails; a row that cannot be decoded reads as no
    // palettes and stays untouched until the next save.
    std::vector<ColorPalette> load() const;
    // Replaces the stored list; throws when encoding or the database write fails.
    void save(const std::vector<ColorPalette>& palettes) const;

    // The stored text of a list, and the list of a stored text (empty when it cannot be decoded;
    // colors that are no HEX color are skipped).
    static std::string encode(const std::vector<ColorPalette>& palettes);
    static std::vector<ColorPalette> decode(std::string_view text);
};

} // namespace corvella
