#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvella {

// One tile of the window switcher: a window, or a running application without a window to switch to.
struct SwitcherItem {
    // A window tile with its window number, or an application tile.
    class Kind {
    public:
        static Kind window(std::uint32_t windowID) { return Kind(windowID); }
        static Kind app() { return Kind(std::nullopt); }

        bool isWindow() const { return windowID_.has_value(); }
        // The window number of a window tile; absent for an application tile.
        std::optional<std::uint32_t> windowID() const { return windowID_; }

        bool operator==(const Kind&) const = default;

    private:
        explicit Kind(std::optional<std::uint32_t> windowID) : windowID_(windowID) {}
        std::optional<std::uint32_t> windowID_;
    };

    Kind kind = Kind::app();
    // Process id of the application the tile belongs to.
    std::int32_t pid = 0;
    // The text under the tile.
    std::string title;
    // The window lies on the active desktop; always false for an application tile.
    bool isOnActiveSpace = false;

    bool operator==(const SwitcherItem&) const = default;

    // "w" and the window number for a window tile, "a" and the process id for an application tile.
    std::string id() const;
};

} // namespace corvella
