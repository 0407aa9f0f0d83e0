/*
 * Hands out the default settings and the default list of excluded apps, each built on first use
 * and shared by reference for the rest of the program.
 */
#include "CorvellaCore/Data/AppSettings.h"

namespace corvella {

const AppSettings& AppSettings::defaults() {
    static const AppSettings record;
    return record;
}

const std::vector<std::string>& AppSettings::defaultClipboardExcludedApps() {
    static const std::vector<std::string> list{
        "com.morvantelsie.qel-secret", "com.apple.keychainaccess",   "com.apple.Passwords",
        "com.1password.1password",     "com.agilebits.onepassword7", "com.bitwarden.desktop",
    };
    return list;
}

} // namespace corvella
