#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <optional>
#include <string>
#include <system_error>

namespace corvella::host {

// Which application the desktop opens a kind of file with, and the program's own desktop entries.
// Applications are named by their desktop-file identifier ("org.gnome.FileRoller.desktop"); kinds
// of files by MIME type. Main thread or one worker at a time.
class DefaultApplications {
public:
    virtual ~DefaultApplications() = default;

    // The installed application that opens `mimeType` by default; none when no default is set or
    // none of the listed defaults is installed.
    virtual std::optional<std::string> defaultApplication(const std::string& mimeType) const = 0;
    // Makes `desktopId` the default for `mimeType`; the file's failure when it cannot be stored.
    virtual Done<std::error_code> setDefaultApplication(const std::string& mimeType,
                                                        const std::string& desktopId) = 0;
    // Keeps the user's own desktop entry `desktopId` holding `text`: writes it only when it is
    // missing or differs, and answers whether it wrote; the failure when it cannot (an
    // `invalid_argument` for a name that is no desktop entry's, an `illegal_byte_sequence` for a
    // text that is not UTF-8, which the desktop would not read). The desktop's index of which
    // application opens which type is kept listing the entry for the types it names. Where the
    // system's folders hold the entry for the same program already (it was installed), none is
    // written, and the one the program wrote earlier is taken out with its index lines.
    virtual Expected<bool, std::error_code> installDesktopEntry(const std::string& desktopId,
                                                                const std::string& text) = 0;
};

} // namespace corvella::host
