// corvella-convert-entry <program>: prints the conversion entry of "Open With" as the install puts
// it among the system's desktop entries, starting <program>.
// corvella-convert-entry --file-name: prints the entry's desktop-file name.
// The install runs it, so that the installed entry is the one the program itself would write, in
// the words of its catalogues.
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"

#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2 || !*argv[1]) {
        std::cerr << "usage: corvella-convert-entry <program> | --file-name\n";
        return 2;
    }
    if (std::string_view(argv[1]) == "--file-name")
        std::cout << corvella::ConvertDesktopEntry::fileName;
    else
        std::cout << corvella::ConvertEntryInstaller::installedEntryText(argv[1]);
    return std::cout.flush() ? 0 : 1;
}
