/*
 * Edits the pinned and recent color lists in memory and converts them to and from line-based text.
 * Position carries the order of use, so changes insert at the front, while writing and reading go
 * front to back and so preserve it.
 */
#include "CorvellaCore/ColorPicker/ColorHistory.h"

#include <algorithm>

namespace corvella {

namespace {

// Removes every copy, since lists read from stored text may hold duplicates.
void eraseAll(std::vector<PickedColor>& colors, const PickedColor& color) {
    std::erase(colors, color);
}

bool contains(const std::vector<PickedColor>& colors, const PickedColor& color) {
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

// Drops from the back, where the oldest colors are.
void cut(std::vector<PickedColor>& colors, std::size_t limit) {
    if (colors.size() > limit)
        colors.resize(limit);
}

} // namespace

std::vector<PickedColor> ColorHistory::all() const {
    std::vector<PickedColor> colors = pinned;
    colors.insert(colors.end(), recent.begin(), recent.end());
    return colors;
}

void ColorHistory::add(const PickedColor& color, std::size_t limit) {
    if (contains(pinned, color))
        return;
    // Erasing before the cut means a repeated pick pushes nothing out: with limit 3, adding C to
    // A, B, C gives C, A, B, while adding D gives D, A, B.
    eraseAll(recent, color);
    recent.insert(recent.begin(), color);
    cut(recent, limit);
}

void ColorHistory::pin(const PickedColor& color) {
    eraseAll(recent, color);
    eraseAll(pinned, color);
    pinned.insert(pinned.begin(), color);
}

void ColorHistory::unpin(const PickedColor& color, std::size_t limit) {
    // Without this check, unpinning a color that is not pinned would put it into `recent`.
    if (!contains(pinned, color))
        return;
    eraseAll(pinned, color);
    recent.insert(recent.begin(), color);
    cut(recent, limit);
}

void ColorHistory::remove(const PickedColor& color) {
    eraseAll(pinned, color);
    eraseAll(recent, color);
}

std::string ColorHistory::storedText() const {
    std::string text;
    auto appendLine = [&text](std::string_view line) {
        if (!text.empty())
            text += '\n';
        text += line;
    };
    for (const PickedColor& color : pinned)
        appendLine("*" + color.hex());
    for (const PickedColor& color : recent)
        appendLine(color.hex());
    return text;
}

ColorHistory ColorHistory::fromStoredText(std::string_view text) {
    ColorHistory history;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line has no line feed after it; the rest then becomes empty, which ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        const bool isPinned = line.front() == '*';
        if (isPinned)
            line.remove_prefix(1);
        if (const auto color = PickedColor::fromHex(line))
            (isPinned ? history.pinned : history.recent).push_back(*color);
    }
    return history;
}

} // namespace corvella
