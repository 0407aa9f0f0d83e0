#pragma once

#include "Host/DefaultApplications.h"

#include <filesystem>
#include <set>
#include <vector>

namespace corvella::host {

// Default applications as the freedesktop "mimeapps.list" files hold them: read in their order of
// precedence (the desktop's own file and the user's file in the configuration folders, then the
// data folders' application folders), with the added associations and the applications that say
// they open a type after the defaults; written to the user's own file, atomically. Desktop entries
// go to the user's application folder, unless the system's folders hold the entry for the same
// program (it was installed): the copy the program wrote earlier is taken out then. The files are
// read and written as HomeFiles does. The folders come from the XDG variables when made.
class LinuxDefaultApplications final : public DefaultApplications {
public:
    LinuxDefaultApplications();

    std::optional<std::string> defaultApplication(const std::string& mimeType) const override;
    Done<std::error_code> setDefaultApplication(const std::string& mimeType,
                                                const std::string& desktopId) override;
    Expected<bool, std::error_code> installDesktopEntry(const std::string& desktopId,
                                                        const std::string& text) override;

private:
    bool isInstalled(const std::string& desktopId) const;
    // The system's entry `desktopId` that starts the program the entry `text` starts; none when the
    // program has no such entry (it was not installed, or it runs from elsewhere).
    std::optional<std::filesystem::path> installedEntry(const std::string& desktopId,
                                                        const std::string& text) const;
    std::optional<std::string> declaringApplication(const std::filesystem::path& folder,
                                                    const std::string& mimeType,
                                                    const std::set<std::string>& removed) const;

    std::filesystem::path configHome_;
    std::vector<std::filesystem::path> configDirs_;
    std::filesystem::path dataHome_;
    std::vector<std::filesystem::path> dataDirs_;
    std::vector<std::string> desktops_;
};

} // namespace corvella::host
