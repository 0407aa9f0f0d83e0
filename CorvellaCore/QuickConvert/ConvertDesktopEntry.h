#pragma once

#include <string>
#include <string_view>

namespace corvella::ConvertDesktopEntry {

// The file name of the entry in the user's applications folder.
inline constexpr std::string_view fileName = "com.morvantelsie.corvella.convert.desktop";
// The option that sends the files named after it to the conversion window.
inline constexpr std::string_view convertOption = "--convert";

// What the entry says in one language: its title and what it opens the files in.
struct Wording {
    std::string name;
    std::string comment;
};

// The desktop entry that offers conversion in the file manager's "Open With" for pictures, videos
// and sound as the install puts it among the system's entries: it starts `program` (a path, or the
// bare name of a program on the PATH) with the convert option and the files, which a running copy
// takes over, and says so in English and in Vietnamese.
std::string installedText(const std::string& program, const Wording& english, const Wording& vietnamese);

// The entry's text for the program at `executable` in the user's folder: the installed entry, with
// a TryExec for the program and the program's mark.
std::string text(const std::string& executable, const Wording& english, const Wording& vietnamese);

// `path` quoted for an Exec line when it needs it.
std::string quotedExecArgument(const std::string& path);

} // namespace corvella::ConvertDesktopEntry
