#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::QuickConvert {

// The limits offered for a picture's longest side, in pixels; 0 keeps the size.
inline constexpr std::array<int, 6> sizeChoices{0, 3840, 2560, 1920, 1280, 800};

// The longest side a converted picture gets: the longer of the two, capped by `limit` when it is
// above 0. A picture is only ever made smaller.
int longestSide(int width, int height, int limit);

// The size of a picture of `width` × `height` whose longer side becomes `side` (never larger than
// it was), each side at least 1.
std::pair<int, int> scaledSize(int width, int height, int side);

// The largest size of the same shape that fits inside `maxWidth` × `maxHeight` without enlarging,
// rounded down to even numbers as video encoders need; a box of 0 keeps the size (made even).
std::pair<int, int> fitInside(int width, int height, int maxWidth, int maxHeight);

// A free name beside `source` for a new file with `extension` (no dot): "base.ext", else
// "base 2.ext", "base 3.ext" and so on, the first one `exists` reports free. The base drops the
// last extension of the name, but a hidden name's leading dot is no extension.
std::string outputPath(std::string_view source, std::string_view extension,
                       const std::function<bool(const std::string&)>& exists);

// What an attempt to create a new file at a path gave.
enum class Creation { created, exists, failed };

// Takes a free name beside `source` for good: `create` makes the file at a candidate only when
// nothing is there yet (atomically, so two callers never get the same name) and says what
// happened. A name taken between looking and creating moves on to the next counter. None when
// the file cannot be created for another reason.
std::optional<std::string> reserveOutputPath(std::string_view source, std::string_view extension,
                                             const std::function<Creation(const std::string&)>& create);

} // namespace corvella::QuickConvert
