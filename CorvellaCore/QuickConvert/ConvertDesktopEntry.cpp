#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"

#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"

namespace corvella::ConvertDesktopEntry {

namespace {

constexpr std::string_view mimeTypes =
    "image/png;image/jpeg;image/gif;image/tiff;image/bmp;image/webp;image/avif;image/heic;image/heif;"
    "image/x-icon;image/vnd.adobe.photoshop;image/x-tga;image/jp2;image/x-portable-anymap;image/svg+xml;"
    "image/x-canon-cr2;image/x-canon-cr3;image/x-nikon-nef;image/x-sony-arw;image/x-olympus-orf;"
    "image/x-fuji-raf;image/x-panasonic-rw2;image/x-pentax-pef;image/x-adobe-dng;"
    "video/mp4;video/quicktime;video/x-m4v;video/x-msvideo;video/mpeg;video/3gpp;video/3gpp2;"
    "video/x-matroska;video/webm;video/mp2t;video/x-ms-wmv;video/x-flv;"
    "audio/mpeg;audio/mp4;audio/x-m4a;audio/aac;audio/x-wav;audio/wav;audio/x-aiff;audio/flac;"
    "audio/x-caf;audio/ogg;audio/x-ms-wma;";

} // namespace

std::string quotedExecArgument(const std::string& path) {
    return ArchiveDesktopEntry::execProgram(path, true);
}

std::string installedText(const std::string& program, const Wording& english, const Wording& vietnamese) {
    // Desktop entry format 1.0: the entry uses no key of a later version, and Debian 12's
    // desktop-file-validate refuses a version it does not know.
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Version=1.0\n";
    entry += "Name=" + english.name + "\n";
    entry += "Name[vi]=" + vietnamese.name + "\n";
    entry += "Comment=" + english.comment + "\n";
    entry += "Comment[vi]=" + vietnamese.comment + "\n";
    entry += "Icon=image-x-generic\n";
    entry += "Exec=" + quotedExecArgument(program) + " " + std::string(convertOption) + " %U\n";
    entry += "MimeType=" + std::string(mimeTypes) + "\n";
    // Offered in "Open With" only, not among the applications of the menu.
    entry += "NoDisplay=true\n";
    entry += "Terminal=false\n";
    return entry;
}

std::string text(const std::string& executable, const Wording& english, const Wording& vietnamese) {
    std::string entry = installedText(executable, english, vietnamese);
    // Hidden by the desktop once the program is gone, and known as the program's own.
    entry.insert(entry.find("\nExec=") + 1, "TryExec=" + ArchiveDesktopEntry::escapedValue(executable) + "\n");
    return entry + std::string(ArchiveDesktopEntry::writtenKey) + "=true\n";
}

} // namespace corvella::ConvertDesktopEntry
