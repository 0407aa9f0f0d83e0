#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"

#include <algorithm>

namespace corvella::ArchiveDesktopEntry {

std::string quoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::vector<std::string> claimedTypes(bool withRar) {
    std::vector<std::string> types;
    for (const std::string_view type : mimeTypes) {
        if (withRar || std::find(rarMimeTypes.begin(), rarMimeTypes.end(), type) == rarMimeTypes.end())
            types.emplace_back(type);
    }
    return types;
}

std::string text(const std::string& executable, bool withRar) {
    std::string types;
    for (const std::string& type : claimedTypes(withRar)) {
        types += type;
        types += ';';
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvella\n"
           "Comment=Open Corvella's window, or extract the archives opened with it next to themselves\n"
           "Comment[vi]=Mở cửa sổ của Corvella, hoặc giải nén các tệp nén được mở bằng nó ngay bên cạnh "
           "chúng\n"
           "Icon=corvella\n"
           "Exec=" +
           quoteExecArgument(executable) +
           " %F\n"
           "Terminal=false\n"
           "Categories=Utility;Archiving;\n"
           "MimeType=" +
           types + "\n";
}

} // namespace corvella::ArchiveDesktopEntry
