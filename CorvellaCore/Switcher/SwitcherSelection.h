#pragma once

namespace corvella {

// The cursor over the switcher's tiles.
struct SwitcherSelection {
    // The selected tile.
    int index = 0;
    // The number of tiles, fixed at creation.
    int count = 0;

    SwitcherSelection() = default;
    // Starts on the second tile when there are two or more, so one press lands there.
    explicit SwitcherSelection(int count);

    // Forward and backward with wrap-around; nothing changes without tiles.
    void next();
    void previous();
    // Moves to `position` when it is a tile's position; any other position changes nothing.
    void select(int position);

    bool operator==(const SwitcherSelection&) const = default;
};

} // namespace corvella
