#pragma once

#include "Host/FileFailure.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::host {

// Named attributes stored with a file, under the program's own names ("com.apple.quarantine").
// On Linux every name lives in the user's namespace ("user.com.apple.quarantine"), even one that
// looks like another namespace ("system.posix_acl_access" is "user.system.posix_acl_access"), so
// a name read from an archive can never reach the system, security or trusted attributes; a
// name reads back under the same spelling it was written with. File systems without user
// attributes refuse them, and then nothing is read or written.
class ExtendedAttributes {
public:
    virtual ~ExtendedAttributes() = default;
    // The attribute's bytes; none when it is absent, empty, unreadable, or its size changed while
    // it was read. `followLinks` decides whether a final symbolic link is followed.
    virtual std::optional<std::string> value(const std::filesystem::path& path, std::string_view name,
                                             bool followLinks) const = 0;
    // Sets the attribute on the entry itself, never following a final symbolic link. Fails when
    // the file system refused.
    virtual Done<std::error_code> setValue(const std::filesystem::path& path, std::string_view name,
                                           std::string_view value) = 0;
};

} // namespace corvella::host
