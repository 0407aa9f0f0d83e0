#pragma once

#include <QIcon>
#include <QImage>

#include <array>
#include <filesystem>
#include <vector>

namespace corvella {

namespace host {
class FileOperations;
} // namespace host

// The name of the program's icon in the desktop's icon theme (installed into hicolor), which the
// desktop entries and the notifications name too.
inline constexpr const char* programIconName = "corvella";

// The program's icon: the icon theme's, else the copy built into the program, so that an
// uninstalled build shows it as well.
QIcon programIcon();
// The copy built into the program alone, without a look into the icon theme.
QIcon builtInProgramIcon();

// The sides of the pictures a top-level window hands to the X server for an icon that names no
// sizes of its own, as the built-in one.
inline constexpr std::array<int, 4> windowIconSides{16, 32, 64, 128};

// The built-in icon drawn at each of `sides` exactly as an icon made from its file draws it: fitted
// into the square keeping its proportions, on a clear ground. Images only, so it may run off the
// main thread; empty when the built-in copy cannot be read.
std::vector<QImage> drawBuiltInProgramIcon(const std::vector<int>& sides);

// An icon of ready pictures: drawing it at one of their sizes copies the picture, so a window made
// with it does not draw its icon while it is being made. Main thread only.
QIcon iconOfPictures(const std::vector<QImage>& pictures);

// Where the user's own copy of the icon goes under the user's data folder (`$XDG_DATA_HOME`): the
// hicolor theme's scalable applications, which every desktop searches.
std::filesystem::path userProgramIconPath(const std::filesystem::path& dataHome);

// Writes the program's built-in icon to `userProgramIconPath`, beside the desktop entries the
// program keeps in the user's application folder, so that the desktop finds the icon they name
// also where the program was never installed (run from its build folder). A copy that reads the
// same already is left as it is. False when it cannot be written.
bool installUserProgramIcon(host::FileOperations& files, const std::filesystem::path& dataHome);

} // namespace corvella
