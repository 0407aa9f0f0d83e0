/*
 * Computes picture sizes and output names for conversions, keeping no state between calls. The
 * size functions are plain arithmetic. Both naming functions strip the source's extension once,
 * then try numbered candidates until the callback accepts one; the callbacks are their sole
 * contact with what already exists on disk.
 */
#include "CorvellaCore/QuickConvert/QuickConvert.h"

#include <algorithm>
#include <cmath>

namespace corvella::QuickConvert {

int longestSide(int width, int height, int limit) {
    const int longest = std::max(width, height);
    if (limit <= 0 || longest < limit)
        return longest;
    return limit;
}

std::pair<int, int> scaledSize(int width, int height, int side) {
    const int longest = std::max(width, height);
    if (longest <= 0 || side >= longest)
        return {width, height};
    const double scale = static_cast<double>(side) / longest;
    // Keeps a thin picture from losing a side: 4000 × 1 at side 800 scales the height to 0.2,
    // which rounds to 0 and is raised to 1.
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    return {std::min(w, side), std::min(h, side)};
}

std::pair<int, int> fitInside(int width, int height, int maxWidth, int maxHeight) {
    double scale = 1.0;
    if (maxWidth > 0 && maxHeight > 0 && width > 0 && height > 0)
        scale = std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
    const auto even = [](double side) { return std::max(2, static_cast<int>(std::floor(side / 2.0)) * 2); };
    // The tiny addition keeps a product that lands just under an even number from being floored
    // two lower, say 719.9999999999 to 718.
    return {even(width * scale + 1e-9), even(height * scale + 1e-9)};
}

namespace {

std::string baseOf(std::string_view source) {
    const std::size_t slash = source.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = source.rfind('.');
    // Covers no dot at all, a dot in a folder name (`a.b/film`) and a leading dot (`a/.film`); in
    // these cases the whole path is the base.
    if (dot == std::string_view::npos || dot <= nameStart)
        return std::string(source);
    return std::string(source.substr(0, dot));
}

std::string candidate(const std::string& base, std::string_view extension, int counter) {
    std::string path = base;
    if (counter >= 2)
        path += " " + std::to_string(counter);
    path += ".";
    path += extension;
    return path;
}

} // namespace

std::string outputPath(std::string_view source, std::string_view extension,
                       const std::function<bool(const std::string&)>& exists) {
    const std::string base = baseOf(source);
    for (int counter = 1;; ++counter) {
        const std::string path = candidate(base, extension, counter);
        if (!exists(path))
            return path;
    }
}

std::optional<std::string> reserveOutputPath(std::string_view source, std::string_view extension,
                                             const std::function<Creation(const std::string&)>& create) {
    const std::string base = baseOf(source);
    for (int counter = 1;; ++counter) {
        const std::string path = candidate(base, extension, counter);
        switch (create(path)) {
        case Creation::created: return path;
        case Creation::failed: return std::nullopt;
        // Leaves only the switch, so the loop goes on to the next counter.
        case Creation::exists: break;
        }
    }
}

} // namespace corvella::QuickConvert
