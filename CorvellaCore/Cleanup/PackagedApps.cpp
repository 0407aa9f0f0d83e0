#include "CorvellaCore/Cleanup/PackagedApps.h"

#include "CorvellaCore/Cleanup/CleanupText.h"

namespace corvella::PackagedApps {

namespace {

bool isIDCharacter(char c, bool allowDash) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (allowDash && c == '-');
}

} // namespace

bool isFlatpakID(std::string_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = name.find('.', start);
        const auto part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const bool last = dot == std::string_view::npos;
        if (part.empty() || (part.front() >= '0' && part.front() <= '9'))
            return false;
        for (const char c : part) {
            if (!isIDCharacter(c, last))
                return false;
        }
        ++parts;
        if (last)
            break;
        start = dot + 1;
    }
    return parts >= 3;
}

bool isAppImageHeader(std::string_view firstBytes) {
    return firstBytes.size() >= 11 && firstBytes.substr(0, 4) == "\x7f" "ELF" && firstBytes[8] == 'A' &&
           firstBytes[9] == 'I' && (firstBytes[10] == 1 || firstBytes[10] == 2);
}

bool hasAppImageName(std::string_view fileName) {
    constexpr std::string_view ending = ".appimage";
    return fileName.size() > ending.size() &&
           CleanupText::lowerCased(fileName.substr(fileName.size() - ending.size())) == ending;
}

std::string appImageStem(std::string_view fileName) {
    if (hasAppImageName(fileName))
        fileName.remove_suffix(9);
    return std::string(fileName);
}

std::string integratedIdentifier(std::string_view desktopFileName) {
    if (desktopFileName.ends_with(".desktop"))
        desktopFileName.remove_suffix(8);
    constexpr std::string_view prefix = "appimagekit_";
    if (desktopFileName.starts_with(prefix)) {
        const auto rest = desktopFileName.substr(prefix.size());
        const auto dash = rest.find('-');
        const auto digest = rest.substr(0, dash);
        const bool hex =
            !digest.empty() && digest.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        if (dash != std::string_view::npos && hex && dash + 1 < rest.size())
            return std::string(rest.substr(dash + 1));
    }
    return std::string(desktopFileName);
}

std::optional<std::string> flatpakIDOfControlGroups(std::string_view cgroupText) {
    constexpr std::string_view marker = "app-flatpak-";
    for (auto at = cgroupText.find(marker); at != std::string_view::npos; at = cgroupText.find(marker, at + 1)) {
        auto unit = cgroupText.substr(at + marker.size());
        unit = unit.substr(0, unit.find_first_of("/\n"));
        if (!unit.ends_with(".scope"))
            continue;
        unit.remove_suffix(6);
        const auto dash = unit.rfind('-');
        if (dash == std::string_view::npos || dash + 1 == unit.size() ||
            unit.substr(dash + 1).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const auto id = unit.substr(0, dash);
        if (isFlatpakID(id))
            return std::string(id);
    }
    return std::nullopt;
}

} // namespace corvella::PackagedApps
