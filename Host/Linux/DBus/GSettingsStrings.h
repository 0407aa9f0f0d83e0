#pragma once

#include <gio/gio.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The string lists and accelerators of GSettings keys, as the desktop-settings code reads and writes them.
namespace corvella::host::gsettings {

inline std::vector<std::string> stringsOf(GSettings* settings, const char* key) {
    std::vector<std::string> list;
    gchar** values = g_settings_get_strv(settings, key);
    for (gchar** each = values; each && *each; ++each)
        list.emplace_back(*each);
    g_strfreev(values);
    return list;
}

inline bool storeStrings(GSettings* settings, const char* key, const std::vector<std::string>& list) {
    std::vector<const gchar*> values;
    for (const std::string& value : list)
        values.push_back(value.c_str());
    values.push_back(nullptr);
    return g_settings_set_strv(settings, key, values.data());
}

// The keys of an accelerator: its modifiers by name, and the key in lower case.
struct Keys {
    std::set<std::string> modifiers;
    std::string key;
    bool operator==(const Keys&) const = default;
};

inline std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = g_ascii_tolower(c);
    return result;
}

// "<Ctrl><Mod1>x" as {{"control", "alt"}, "x"}; nothing for a modifier left open or no key.
inline std::optional<Keys> keysOf(std::string_view accelerator) {
    Keys keys;
    while (!accelerator.empty() && accelerator.front() == '<') {
        const std::size_t end = accelerator.find('>');
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string modifier = lowered(accelerator.substr(1, end - 1));
        if (modifier == "ctrl" || modifier == "ctl" || modifier == "primary")
            modifier = "control";
        else if (modifier == "mod1")
            modifier = "alt";
        else if (modifier == "mod4")
            modifier = "super";
        keys.modifiers.insert(modifier);
        accelerator.remove_prefix(end + 1);
    }
    if (accelerator.empty())
        return std::nullopt;
    keys.key = lowered(accelerator);
    return keys;
}

} // namespace corvella::host::gsettings
