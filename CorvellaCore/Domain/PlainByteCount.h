#pragma once

#include <cstdint>
#include <string>

namespace corvella::PlainByteCount {

// A byte count as the system's plain file-style formatter writes it, which the settings page's
// last-run line uses on purpose (the cleanup views use ByteCountText instead): "Zero KB" for
// nothing, whole bytes below one kilobyte ("1 byte", "500 bytes"), and from 1000 bytes on the
// decimal units of ByteCountText ("1.5 MB"). A negative count is the count of its size with a
// minus sign.
std::string format(std::int64_t bytes);

} // namespace corvella::PlainByteCount
