#pragma once

#include "CorvellaCore/ColorPicker/ColorPalette.h"
#include "CorvellaCore/Domain/Expected.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

class DatabaseQueue;

// Why a list of palettes has no stored text: a palette's name is not valid text (UTF-8).
enum class PaletteEncodingFailure { nameNotText };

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
    // Replaces the stored list, or answers why the list cannot be stored (then the row stays as it
    // was). Throws only when the database write fails.
    Done<PaletteEncodingFailure> save(const std::vector<ColorPalette>& palettes) const;

    // The stored text of a list, or why it has none; and the list of a stored text (absent when it
    // cannot be decoded; colors that are no HEX color are skipped).
    static Expected<std::string, PaletteEncodingFailure> encode(const std::vector<ColorPalette>& palettes);
    static std::optional<std::vector<ColorPalette>> decode(std::string_view text);
};

} // namespace corvella
