#pragma once

#include "Host/SMCTransport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace corvella::host {

// The management controller of Intel Mac hardware through the kernel's applesmc driver
// (/sys/devices/platform/applesmc.768). The driver reads the controller itself and publishes
// named values, so this answers the parameter-block calls for the keys it publishes: the
// temperature keys its temp*_label files name (temp*_input, millidegrees) and the fans ("FNum",
// "F<i>Ac" from fan<i+1>_input), each as a 4-byte "flt ". Without the driver the service is
// absent.
class LinuxSMCTransport final : public SMCTransport {
public:
    explicit LinuxSMCTransport(std::filesystem::path root = "/");

    bool serviceExists() override;
    Done<std::int32_t> open() override;
    Expected<SMCCodec::Block, std::int32_t> call(std::uint32_t selector, const SMCCodec::Block& input) override;
    void close() override {}

private:
    std::optional<double> value(const std::string& key) const;

    std::filesystem::path device_;
};

} // namespace corvella::host
