#pragma once

#include <string>
#include <vector>

namespace corvella::host {

// Where this session keeps what it starts, as the environment names it: the XDG configuration
// folders, the service manager's unit folders and the program search path.
struct SessionFolders {
    std::string configHome;                     // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::string> autostartFolders;  // each of $XDG_CONFIG_DIRS (else /etc/xdg) + "/autostart"
    std::vector<std::string> userUnitFolders;   // /etc/systemd/user, /usr/lib/systemd/user
    std::vector<std::string> systemUnitFolders; // /etc/systemd/system
    std::vector<std::string> programFolders;    // $PATH
    bool operator==(const SessionFolders&) const = default;
};

} // namespace corvella::host
