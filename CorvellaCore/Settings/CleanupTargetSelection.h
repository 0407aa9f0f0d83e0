#pragma once

#include <set>
#include <string>
#include <string_view>

namespace corvella::CleanupTargetSelection {

// The locations a scheduled cleanup cleans, as stored in `cleanupTargetPaths`: paths joined with
// "\n". Paths that no location of this computer offers are kept as they are.

// The non-empty lines of `stored`.
std::set<std::string> decode(std::string_view stored);
// The paths sorted in ascending text order and joined with "\n"; the empty text for none.
std::string encode(const std::set<std::string>& paths);
// `stored` with `path` added (`on`) or removed, written back whole.
std::string toggled(std::string_view stored, const std::string& path, bool on);

} // namespace corvella::CleanupTargetSelection
