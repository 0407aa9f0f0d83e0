#pragma once

#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// The picked colors remembered: pinned colors (the most recently pinned first, no limit) and
// recent colors (the most recently picked first). The changes keep each color in at most one
// list, once.
struct ColorHistory {
    std::vector<PickedColor> pinned;
    std::vector<PickedColor> recent;

    // `pinned` followed by `recent`.
    std::vector<PickedColor> all() const;
    bool isEmpty() const { return pinned.empty() && recent.empty(); }

    // A picked color goes first in `recent` (once), which is cut to `limit`; a pinned color
    // changes nothing.
    void add(const PickedColor& color, std::size_t limit);
    // The color leaves `recent` and goes first in `pinned`, even when it was in neither list.
    void pin(const PickedColor& color);
    // A pinned color leaves `pinned` and goes first in `recent`, which is cut to `limit`.
    void unpin(const PickedColor& color, std::size_t limit);
    void remove(const PickedColor& color);
    void clearRecent() { recent.clear(); }

    // The stored form: one "*#RRGGBB" line per pinned color, then one "#RRGGBB" line per recent
    // color, joined with line feeds.
    std::string storedText() const;
    // Reads the stored form leniently: empty lines and lines that are no color are skipped;
    // neither the limit nor any removal of duplicates is applied.
    static ColorHistory fromStoredText(std::string_view text);

    bool operator==(const ColorHistory&) const = default;
};

} // namespace corvella
