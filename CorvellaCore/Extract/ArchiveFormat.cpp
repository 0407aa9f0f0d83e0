/*
 * Tells an archive's format from magic bytes at fixed offsets, and maps each format to the type
 * name 7-Zip expects. Detection works on the bytes alone, without a file name, and its result can
 * be handed to the two other functions. Nothing here keeps state.
 */
#include "CorvellaCore/Extract/ArchiveFormat.h"

#include <algorithm>

namespace corvella::ArchiveFormats {

std::string_view sevenZipType(ArchiveFormat format) {
    switch (format) {
    case ArchiveFormat::rar:
        return "Rar";
    case ArchiveFormat::rar5:
        return "Rar5";
    case ArchiveFormat::sevenZip:
        return "7z";
    case ArchiveFormat::zip:
        return "zip";
    case ArchiveFormat::gzip:
        return "gzip";
    case ArchiveFormat::bzip2:
        return "bzip2";
    case ArchiveFormat::xz:
        return "xz";
    case ArchiveFormat::zstd:
        return "zstd";
    case ArchiveFormat::tar:
        return "tar";
    case ArchiveFormat::cab:
        return "Cab";
    case ArchiveFormat::iso:
        return "Iso";
    case ArchiveFormat::arj:
        return "Arj";
    case ArchiveFormat::lzh:
        return "Lzh";
    }
    // Reached only by a value that is none of the enumerators; the caller then gets an empty view.
    return {};
}

bool isStream(ArchiveFormat format) {
    return format == ArchiveFormat::gzip || format == ArchiveFormat::bzip2 || format == ArchiveFormat::xz ||
           format == ArchiveFormat::zstd;
}

std::optional<ArchiveFormat> detect(std::string_view header) {
    const std::string_view bytes = header.substr(0, std::min(header.size(), headerLength));
    const auto has = [&](std::size_t offset, std::string_view magic) {
        // The length test must come first: substr throws when the offset lies past the end, as
        // 32769 does for a short header.
        return offset + magic.size() <= bytes.size() && bytes.substr(offset, magic.size()) == magic;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the final zero byte, which a plain C string would lose. RAR 5 has 01 in
    // the seventh byte where the older signature has 00, so the two tests cannot both match.
    if (has(0, "Rar!\x1A\x07\x01\x00"sv))
        return ArchiveFormat::rar5;
    if (has(0, "Rar!\x1A\x07\x00"sv))
        return ArchiveFormat::rar;
    if (has(0, "7z\xBC\xAF\x27\x1C"sv))
        return ArchiveFormat::sevenZip;
    if (has(0, "PK\x03\x04"sv) || has(0, "PK\x05\x06"sv) || has(0, "PK\x07\x08"sv))
        return ArchiveFormat::zip;
    if (has(0, "\x1F\x8B"sv))
        return ArchiveFormat::gzip;
    if (has(0, "BZh"sv))
        return ArchiveFormat::bzip2;
    // The literal is split because a hex escape takes every hex digit that follows, and the 7
    // would join \xFD.
    if (has(0, "\xFD"
               "7zXZ\x00"sv))
        return ArchiveFormat::xz;
    if (has(0, "\x28\xB5\x2F\xFD"sv))
        return ArchiveFormat::zstd;
    if (has(257, "ustar"sv))
        return ArchiveFormat::tar;
    if (has(0, "MSCF"sv))
        return ArchiveFormat::cab;
    if (has(32769, "CD001"sv))
        return ArchiveFormat::iso;
    if (has(0, "\x60\xEA"sv))
        return ArchiveFormat::arj;
    // The byte at offset 5 is left open, so "-lh5-" and "-lh0-" both match.
    if (has(2, "-lh"sv) && has(6, "-"sv))
        return ArchiveFormat::lzh;
    return std::nullopt;
}

} // namespace corvella::ArchiveFormats
