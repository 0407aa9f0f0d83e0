#include "CorvellaCore/Settings/AppSettings.h"

namespace corvella {

const AppSettings& AppSettings::defaults() {
    static const AppSettings record;
    return record;
}

const std::vector<std::string>& AppSettings::defaultClipboardExcludedApps() {
    // The maker's companion first, then the password managers and keyring managers by their
    // desktop-file ids as Debian and Flathub ship them.
    static const std::vector<std::string> list{
        "com.morvantelsie.qel-secret",
        "org.keepassxc.KeePassXC",
        "keepass2",
        "com.bitwarden.desktop",
        "1password",
        "org.gnome.seahorse.Application",
        "org.gnome.World.Secrets",
        "org.kde.kwalletmanager5",
    };
    return list;
}

} // namespace corvella
