// corvella-convert-entry <program> <folder>: writes the conversion entry of "Open With" into
// <folder>, under its desktop-file name, as the install puts it among the system's desktop entries
// starting <program>, and prints the file's path. The install runs it, so that the installed entry
// is the one the program itself would write, in the words of its catalogues.
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || !*argv[1] || !*argv[2]) {
        std::cerr << "usage: corvella-convert-entry <program> <folder>\n";
        return 2;
    }
    const std::string text = corvella::ConvertEntryInstaller::installedEntryText(argv[1]);
    const std::filesystem::path file =
        std::filesystem::path(argv[2]) / std::string(corvella::ConvertDesktopEntry::fileName);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "corvella-convert-entry: couldn't write " << file.string() << "\n";
        return 1;
    }
    std::cout << file.string();
    return std::cout.flush() ? 0 : 1;
}
