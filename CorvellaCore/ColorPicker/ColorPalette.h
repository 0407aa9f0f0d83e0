#pragma once

#include "CorvellaCore/ColorPicker/PaletteExportFormat.h"
#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// A named list of distinct colors, identified by a UUID that never changes.
struct ColorPalette {
    // The UUID in its canonical upper-case text form of 36 characters.
    std::string id;
    std::string name;
    // In the order added, each color once; changed only through add() and remove().
    std::vector<PickedColor> colors;

    ColorPalette() = default;
    // Keeps the first occurrence of each color, in order.
    ColorPalette(std::string id, std::string name, const std::vector<PickedColor>& colors);

    // Appends the color unless the palette holds it already.
    void add(const PickedColor& color);
    // Removes every occurrence of the color.
    void remove(const PickedColor& color);
    bool contains(const PickedColor& color) const;

    // The palette as code: lines joined with line feeds, none after the last.
    std::string exportText(PaletteExportFormat format) const;

    // The words that name the palette's variables: "đ"/"Đ" become "d"/"D", diacritics are
    // folded away, then runs of ASCII letters and digits; "palette" goes first when there are no
    // words or the first begins with a digit.
    static std::vector<std::string> words(std::string_view name);
    // A new random (version 4) UUID in canonical upper-case form.
    static std::string makeId();
    // The canonical upper-case form of a UUID text in either case, or no value when the text is
    // not a UUID (exactly 8-4-4-4-12 hexadecimal digits).
    static std::optional<std::string> canonicalId(std::string_view text);

    bool operator==(const ColorPalette&) const = default;
};

// The text as a JSON string literal, with "/" written as "\/"; the empty literal when the text is
// not valid UTF-8.
std::string jsonStringLiteral(std::string_view text);

} // namespace corvella
