#pragma once

#include <cstdint>
#include <string>

namespace corvella {

// One mounted volume and its space.
struct VolumeUsage {
    // The mount point; also the identity.
    std::string path;
    std::string name;
    std::uint64_t totalBytes = 0;
    // The space available for ordinary use.
    std::uint64_t freeBytes = 0;
    bool isInternal = false;

    const std::string& id() const { return path; }
    // Total less free, and 0 when free is larger than the total.
    std::uint64_t usedBytes() const { return freeBytes > totalBytes ? 0 : totalBytes - freeBytes; }
    // Used of total in percent; 0 for a volume of no size.
    double usedPercent() const {
        return totalBytes == 0 ? 0.0
                               : static_cast<double>(usedBytes()) / static_cast<double>(totalBytes) * 100.0;
    }

    bool operator==(const VolumeUsage&) const = default;
};

} // namespace corvella
