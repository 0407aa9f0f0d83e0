#pragma once

#include <array>
#include <string_view>

namespace corvella {

// What an extraction never places, wherever it stands in an archive: the file manager's folder
// attributes and the resource-fork folders that archives made on another system carry.
inline constexpr std::array<std::string_view, 2> leftOutNames{"__MACOSX", ".DS_Store"};

} // namespace corvella
