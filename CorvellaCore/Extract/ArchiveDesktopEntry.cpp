/*
 * Builds the text of a desktop entry and holds the escaping it needs. installedText() assembles
 * the base entry from claimedTypes() and execProgram(), and text() extends that result with two
 * more keys. An Exec argument passes through two layers of reading, the string value and then the
 * quoting, so it is escaped for both, while a plain value such as TryExec is escaped for the first
 * only.
 */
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
            // The literal is two backslashes, so $ is written as \\$. Reading the string value
            // leaves \$, and undoing the quotes leaves $.
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            // One backslash becomes four: the string value halves them to two, and the quoting
            // halves those to one.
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

std::string execProgram(const std::string& executable, bool bareWhenPlain) {
    // For "/opt/50%/app" the key starts with /usr/bin/env "/opt/50%%/app". This test comes first,
    // so a path with "%" is never left bare.
    if (executable.find('%') != std::string::npos)
        return "/usr/bin/env " + quoteExecArgument(executable);
    if (bareWhenPlain && executable.find_first_of(" \t\n\r\"'\\><~|&;$*?#()`=%") == std::string::npos)
        return executable;
    return quoteExecArgument(executable);
}

std::string escapedValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += c;
        }
    }
    // A leading blank would be taken off the value when it is read.
    if (!escaped.empty() && escaped.front() == ' ')
        escaped.replace(0, 1, "\\s");
    return escaped;
}

// Decodes each sequence into its code point and then checks the range, since the bit patterns
// alone would let overlong forms and surrogates through. Empty text is valid.
bool isUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            ++at;
            // Leads 0xC0 and 0xC1 are left out of the ranges below because they could only begin
            // overlong two-byte forms, which is why the later check covers only lengths 3 and 4.
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            return false;
        }
        if (at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            // Each following byte adds six bits: C3 A9 starts with 0x03 and gives (0x03 << 6) |
            // 0x29 = 0xE9.
            point = (point << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and points beyond Unicode's range.
        if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
            (point >= 0xD800 && point <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

std::vector<std::string> claimedTypes(bool withRar) {
    std::vector<std::string> types;
    for (const std::string_view type : mimeTypes) {
        if (withRar || std::find(rarMimeTypes.begin(), rarMimeTypes.end(), type) == rarMimeTypes.end())
            types.emplace_back(type);
    }
    return types;
}

std::string installedText(const std::string& program, bool withRar) {
    std::string types;
    for (const std::string& type : claimedTypes(withRar)) {
        types += type;
        // The separator follows the last type as well, since lists in a desktop entry end with a
        // semicolon.
        types += ';';
    }
    // %F stays outside the quoted program, because field codes are not to be used inside a quoted
    // argument; the desktop replaces it with the chosen files.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvella\n"
           "Comment=Open Corvella's window, or extract the archives opened with it next to themselves\n"
           "Comment[vi]=Mở cửa sổ của Corvella, hoặc giải nén các tệp nén được mở bằng nó ngay bên cạnh "
           "chúng\n"
           "Icon=corvella\n"
           "Exec=" +
           execProgram(program) +
           " %F\n"
           "Terminal=false\n"
           "Categories=Utility;Archiving;\n"
           "MimeType=" +
           types + "\n";
}

std::string text(const std::string& executable, bool withRar) {
    // installedText() writes one Exec line, so the search below finds it; the + 1 steps past the
    // line break, putting TryExec on a line of its own before Exec.
    std::string entry = installedText(executable, withRar);
    // Hidden by the desktop once the program is gone, and known as the program's own.
    entry.insert(entry.find("\nExec=") + 1, "TryExec=" + escapedValue(executable) + "\n");
    // The mark can simply be appended because the entry ends with a line break and has a single
    // group, to which the key then belongs.
    return entry + std::string(writtenKey) + "=true\n";
}

} // namespace corvella::ArchiveDesktopEntry
