#pragma once

#include "Host/WindowServer.h"

namespace corvella::host {

// Linux has no such window server: there is no window list to read and none of the private
// functions exists. Calls answer failure without doing anything.
class LinuxWindowServer final : public WindowServer {
public:
    std::optional<PropertyValue> windowList(std::uint32_t, std::uint32_t) override { return std::nullopt; }
    bool has(Function) const override { return false; }
    std::int32_t mainConnection() override { return 0; }
    std::optional<PropertyValue> copySpacesForWindows(std::int32_t, std::int32_t,
                                                      const PropertyValue&) override {
        return std::nullopt;
    }
    std::uint64_t activeSpace(std::int32_t) override { return 0; }
    std::optional<PropertyValue> copyManagedDisplaySpaces(std::int32_t) override { return std::nullopt; }
    std::int32_t processForPid(std::int32_t, ProcessSerialNumber&) override { return -1; }
    std::int32_t setFrontProcessWithOptions(const ProcessSerialNumber&, std::uint32_t,
                                            std::uint32_t) override {
        return -1;
    }
    std::int32_t postEventRecord(const ProcessSerialNumber&, const std::array<std::uint8_t, 248>&) override {
        return -1;
    }
    std::int32_t responsiblePid(std::int32_t pid) override { return pid; }
};

} // namespace corvella::host
