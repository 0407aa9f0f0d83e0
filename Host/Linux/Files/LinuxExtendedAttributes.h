#pragma once

#include "Host/ExtendedAttributes.h"

namespace corvella::host {

class LinuxExtendedAttributes final : public ExtendedAttributes {
public:
    static constexpr std::string_view userNamespace = "user.";
    // The Linux name of an attribute: "user." followed by the name, always.
    static std::string linuxName(std::string_view name);

    std::optional<std::string> value(const std::filesystem::path& path, std::string_view name,
                                     bool followLinks) const override;
    Done<std::error_code> setValue(const std::filesystem::path& path, std::string_view name,
                                   std::string_view value) override;
};

} // namespace corvella::host
