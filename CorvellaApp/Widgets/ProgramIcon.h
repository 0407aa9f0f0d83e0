#pragma once

#include <QIcon>

#include <filesystem>

namespace corvella {

// The name of the program's icon in the desktop's icon theme (installed into hicolor), which the
// desktop entries and the notifications name too.
inline constexpr const char* programIconName = "corvella";

// The program's icon: the icon theme's, else the copy built into the program, so that an
// uninstalled build shows it as well.
QIcon programIcon();
// The copy built into the program alone, without a look into the icon theme.
QIcon builtInProgramIcon();

// Where the user's own copy of the icon goes under the user's data folder (`$XDG_DATA_HOME`): the
// hicolor theme's scalable applications, which every desktop searches.
std::filesystem::path userProgramIconPath(const std::filesystem::path& dataHome);

// Writes the program's built-in icon to `userProgramIconPath`, beside the desktop entries the
// program keeps in the user's application folder, so that the desktop finds the icon they name
// also where the program was never installed (run from its build folder). A copy that reads the
// same already is left as it is. False when it cannot be written.
bool installUserProgramIcon(const std::filesystem::path& dataHome);

} // namespace corvella
