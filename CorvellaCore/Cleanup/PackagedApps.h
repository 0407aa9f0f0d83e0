#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::PackagedApps {

// What the Linux forms of an installed application say of themselves: Flatpak apps (a folder
// named after the app id in an installation's "app" folder) and AppImages (one executable file).
// Their desktop entries and metadata are read with KeyFile, their Exec lines with LaunchCommand.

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

// A desktop-file id: letters, digits, "_", "-" and ".", not beginning with "." or "-", at most 255
// bytes.
bool isDesktopFileID(std::string_view id);
// The desktop entry an AppImage carries at the top of its image: its file name, and whether it is a
// link to the file that holds it (image tools put "foo.desktop -> usr/share/applications/foo.desktop"
// there).
struct EmbeddedEntry {
    std::string name;
    bool isLink = false;
    bool operator==(const EmbeddedEntry&) const = default;
};
// The desktop entry an AppImage carries at the top of its image, from 7-Zip's technical listing
// ("7zz l -slt -ba") of the image's top-level "*.desktop" entries: the one regular file among them,
// else the one link, when its size (a link's is its target's length) is at most `sizeLimit` and its
// name, without ".desktop", is a desktop-file id. None when there is no such entry or more than one,
// and for a listing that is not one: a line that is no "Key = Value", a key given twice in an entry,
// an entry without a path.
std::optional<EmbeddedEntry> embeddedEntry(std::string_view listing, std::uint64_t sizeLimit);
// Where a link at the top of an image leads, as a path from the image's root with "." and ".."
// resolved: none for an absolute target, one that leaves the root or names the root itself, and one
// with a control character or a backslash.
std::optional<std::string> embeddedLinkTarget(std::string_view target);
// Whether 7-Zip's technical listing of `path` in an image lists exactly that one entry, a regular
// file of at most `sizeLimit` bytes (a folder is listed with all it holds, a link as a link).
bool isEmbeddedFile(std::string_view listing, std::string_view path, std::uint64_t sizeLimit);

// The Flatpak app whose sandbox a process runs in, from its control groups (/proc/<pid>/cgroup):
// the "app-flatpak-<id>-<number>.scope" unit its sandbox is started in.
std::optional<std::string> flatpakIDOfControlGroups(std::string_view cgroupText);

} // namespace corvella::PackagedApps
