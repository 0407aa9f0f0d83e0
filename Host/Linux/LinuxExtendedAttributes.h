#pragma once

#include "Host/ExtendedAttributes.h"

namespace corvella::host {

class LinuxExtendedAttributes final : public ExtendedAttributes {
public:
    // The Linux name of an attribute: names without a namespace go to "user.".
    static std::string linuxName(std::string_view name);

    std::optional<std::string> value(const std::filesystem::path& path, std::string_view name,
                                     bool followLinks) const override;
    bool setValue(const std::filesystem::path& path, std::string_view name, std::string_view value) override;
};

} // namespace corvella::host
