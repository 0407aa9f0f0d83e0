#include "tests/support/HermeticSession.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace corvella::test {

HermeticSession::HermeticSession() {
    namespace fs = std::filesystem;
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"XDG_DATA_DIRS", "share"},
        {"XDG_CONFIG_DIRS", "etc-xdg"},
    };
    for (const auto& [variable, name] : folders) {
        const fs::path folder = folder_.file(name);
        fs::create_directories(folder);
        // The runtime folder must be the user's alone, as the base-directory rules ask.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        setenv(variable, folder.c_str(), 1);
    }
    // No bus of the machine is reached: the session and system buses are addresses where nothing
    // listens, until a test starts a private bus of its own and points a variable at it.
    const std::string noBus = "unix:path=" + folder_.file("runtime/no-bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", noBus.c_str(), 1);
    for (const char* variable :
         {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
          "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"})
        unsetenv(variable);
}

} // namespace corvella::test
