#pragma once

#include <QString>

#include <cstdint>

namespace corvella::KeepAwakeDurationLabel {

// The long label of a session length in the interface language ("Until turned off",
// "15 minutes", ... "4 hours"), by the same rule as the core's English texts.
QString title(std::int64_t minutes);

// The short label of a session length in the interface language ("∞", "15 min", ... "4 h").
QString shortTitle(std::int64_t minutes);

} // namespace corvella::KeepAwakeDurationLabel
