#pragma once

#include "CorvellaCore/Domain/EnumText.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvella {

// The archive kinds the extractor accepts, recognised by their leading bytes.
enum class ArchiveFormat { rar, rar5, sevenZip, zip, gzip, bzip2, xz, zstd, tar, cab, iso, arj, lzh };

template <> struct EnumText<ArchiveFormat> {
    static constexpr std::array cases{
        std::pair{ArchiveFormat::rar, std::string_view("rar")},
        std::pair{ArchiveFormat::rar5, std::string_view("rar5")},
        std::pair{ArchiveFormat::sevenZip, std::string_view("sevenZip")},
        std::pair{ArchiveFormat::zip, std::string_view("zip")},
        std::pair{ArchiveFormat::gzip, std::string_view("gzip")},
        std::pair{ArchiveFormat::bzip2, std::string_view("bzip2")},
        std::pair{ArchiveFormat::xz, std::string_view("xz")},
        std::pair{ArchiveFormat::zstd, std::string_view("zstd")},
        std::pair{ArchiveFormat::tar, std::string_view("tar")},
        std::pair{ArchiveFormat::cab, std::string_view("cab")},
        std::pair{ArchiveFormat::iso, std::string_view("iso")},
        std::pair{ArchiveFormat::arj, std::string_view("arj")},
        std::pair{ArchiveFormat::lzh, std::string_view("lzh")},
    };
};

namespace ArchiveFormats {

// How many leading bytes detection looks at (the ISO test reads five bytes at offset 32769).
inline constexpr std::size_t headerLength = 32774;

// The value of 7-Zip's type switch for the format ("Rar", "7z", "zip", "gzip", ...).
std::string_view sevenZipType(ArchiveFormat format);
// True for the four single-stream compressors: gzip, bzip2, xz and zstd.
bool isStream(ArchiveFormat format);
// The format whose magic bytes `header` (the start of a file) carries, first test in order wins.
// A test that reaches past the end of `header` fails.
std::optional<ArchiveFormat> detect(std::string_view header);

} // namespace ArchiveFormats

} // namespace corvella
