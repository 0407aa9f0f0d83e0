#pragma once

#include <set>
#include <string>
#include <vector>

// Which copies the history records.
namespace corvella::ClipboardRecording {

// The applications among `frontApps` whose copies are never recorded, sorted ascending. A copy is
// recorded only when this is empty.
std::vector<std::string> excludedInFront(const std::set<std::string>& frontApps,
                                         const std::vector<std::string>& excludedApps);

// The identifiers joined with "," (no blank), as the log names them.
std::string joined(const std::vector<std::string>& identifiers);

} // namespace corvella::ClipboardRecording
