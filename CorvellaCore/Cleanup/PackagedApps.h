#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvella::PackagedApps {

// What the Linux forms of an installed application say of themselves: Flatpak apps (a folder
// named after the app id in an installation's "app" folder) and AppImages (one executable file),
// each read from the small text files beside or about them.

// The value of `key` in `group` of a desktop entry or of a Flatpak's metadata (an ini-like text);
// localized keys ("Name[vi]") are other keys. None when the group or the key is missing.
std::optional<std::string> entryValue(std::string_view text, std::string_view group, std::string_view key);
// The same in the "[Desktop Entry]" group.
std::optional<std::string> desktopEntryValue(std::string_view text, std::string_view key);

// The program of an "Exec" line: its first word, with the quoting of desktop entries taken off.
std::optional<std::string> execProgram(std::string_view exec);
// The app id that "flatpak run [options] <id> [arguments]" names in an "Exec" line, if it is one.
std::optional<std::string> flatpakRunID(std::string_view exec);

// A Flatpak application id: three or more dot-separated parts of letters, digits and "_" ("-" in
// the last part only), none beginning with a digit, at most 255 bytes.
bool isFlatpakID(std::string_view name);

// The first bytes of an executable are those of an AppImage: an ELF file carrying the AppImage
// mark "AI" with type 1 or 2 at offset 8.
bool isAppImageHeader(std::string_view firstBytes);
// A file name an AppImage is given: ending in ".AppImage", in any case.
bool hasAppImageName(std::string_view fileName);
// The file name without its ".AppImage" ending.
std::string appImageStem(std::string_view fileName);

// The identifier of an AppImage's desktop entry from its file name: without ".desktop" and without
// the "appimagekit_<digest>-" prefix that integrators put before the entry's own name.
std::string integratedIdentifier(std::string_view desktopFileName);

// The Flatpak app whose sandbox a process runs in, from its control groups (/proc/<pid>/cgroup):
// the "app-flatpak-<id>-<number>.scope" unit its sandbox is started in.
std::optional<std::string> flatpakIDOfControlGroups(std::string_view cgroupText);

} // namespace corvella::PackagedApps
