#pragma once

#include "CorvellaCore/ColorPicker/ColorHistory.h"

#include <cstddef>
#include <memory>

namespace corvella {

class DatabaseQueue;

// The color history as the settings row "picked_colors". Every change reads the row, applies the
// change and writes the whole row again inside one write transaction, and returns the history
// now stored: the row is the truth, never a caller's copy. Every operation throws the
// database's error when reading or writing fails.
struct ColorHistoryStore {
    static constexpr const char* key = "picked_colors";
    static constexpr std::size_t limit = 20;

    std::shared_ptr<DatabaseQueue> dbQueue;

    ColorHistory load() const;
    ColorHistory add(const PickedColor& color) const;
    ColorHistory pin(const PickedColor& color) const;
    ColorHistory unpin(const PickedColor& color) const;
    ColorHistory remove(const PickedColor& color) const;
    ColorHistory clearRecent() const;
};

} // namespace corvella
