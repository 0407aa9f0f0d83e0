#pragma once

#include <optional>
#include <string_view>

namespace corvella {

// What conversion makes of a file, by its name alone: a picture, or a video (sound-only files
// count as videos and convert with the chosen preset).
enum class ConvertKind { image, video };

namespace ConvertKinds {

// The kind for a file name's extension (without its dot, any letter case); none for other files.
std::optional<ConvertKind> forExtension(std::string_view extension);
// The kind of the file at `path`, by the extension of its last component.
std::optional<ConvertKind> forPath(std::string_view path);

} // namespace ConvertKinds

} // namespace corvella
