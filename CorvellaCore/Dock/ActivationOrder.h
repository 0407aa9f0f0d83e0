#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvella {

// The rules behind the order in which the user last used the running applications: the order itself
// (process ids, most recent first, each once), how it is seeded from the windows on screen, which
// application comes forward after the front one was minimized or hidden, and the applications in
// order of recent use.
namespace ActivationOrder {

// The identifier of the file manager of the system with a Dock; it is brought forward when no other
// application qualifies.
inline constexpr std::string_view fileManagerIdentifier = "com.apple.finder";

// What the rules need to know of one running application.
struct AppFacts {
    std::int32_t pid = 0;
    // It has a Dock icon (a regular activation policy).
    bool regular = false;
    bool hidden = false;
    bool terminated = false;
    bool isFileManager = false;
    bool operator==(const AppFacts&) const = default;
};

// Moves `pid` to the front of `order`, removing any other occurrence.
void moveToFront(std::vector<std::int32_t>& order, std::int32_t pid);
// Removes every occurrence of `pid`.
void remove(std::vector<std::int32_t>& order, std::int32_t pid);

// The owners of normal-layer windows (layer exactly the integer 0) of a window list that runs front
// to back, in the order of their frontmost window, each once. Entries without an owner that fits in
// 32 bits are skipped; a value that is not a list gives an empty order.
std::vector<std::int32_t> onScreenOrder(const PropertyValue& windowList);

// The index in `running` of the application to bring forward after `excluding`: the first of
// `order` (neither `excluding` nor `self`) that runs, is regular, not hidden and not terminated;
// otherwise the first running file manager without any further test; otherwise none.
std::optional<std::size_t> nextApp(const std::vector<std::int32_t>& order, std::int32_t excluding,
                                   std::int32_t self, const std::vector<AppFacts>& running);

// The indices in `running` of the regular, live applications other than `self`, hidden ones
// included, sorted by their position in `order`; applications missing from it come last, and equal
// positions keep the order of `running`.
std::vector<std::size_t> byRecency(const std::vector<std::int32_t>& order, std::int32_t self,
                                   const std::vector<AppFacts>& running);

} // namespace ActivationOrder

} // namespace corvella
