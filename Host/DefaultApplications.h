#pragma once

#include <optional>
#include <string>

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
    // Makes `desktopId` the default for `mimeType`. Throws corvella::Error when it cannot be stored.
    virtual void setDefaultApplication(const std::string& mimeType, const std::string& desktopId) = 0;
    // Keeps the user's own desktop entry `desktopId` holding `text`: writes it only when it is
    // missing or differs, and answers whether it wrote. Throws corvella::Error when it cannot.
    virtual bool installDesktopEntry(const std::string& desktopId, const std::string& text) = 0;
};

} // namespace corvella::host
