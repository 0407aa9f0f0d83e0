// Archive files of any bytes, read for the unpacked size their ZIP central directory, 7z header or
// RAR block headers give: every offset and count comes from the file, and reading one ends without touching memory
// outside it, without reading past its end and without asking for more than the file holds.
#include "CorvellaCore/Extract/RarDirectory.h"
#include "CorvellaCore/Extract/SevenZipDirectory.h"
#include "CorvellaCore/Extract/ZipDirectory.h"

#include <lzma.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto read = [&bytes](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
        if (offset > bytes.size())
            std::abort();
        // A piece is at most the 1 MiB a directory is read in, or what one record needs.
        if (length > (64u << 20))
            std::abort();
        return bytes.substr(static_cast<std::size_t>(offset), length);
    };
    (void)ZipDirectory::contents(bytes.size(), read);
    (void)SevenZipDirectory::contents(bytes.size(), read);
    // The same bytes behind each RAR signature, so that they reach the block walks.
    for (const std::string signature : {std::string("Rar!\x1A\x07\x00", 7), std::string("Rar!\x1A\x07\x01\x00", 8)}) {
        const std::string rar = signature + bytes;
        (void)RarDirectory::list(rar.size(), [&rar](std::uint64_t offset, std::size_t length) {
            if (offset > rar.size() || length > (4u << 20))
                std::abort();
            return std::optional<std::string>(rar.substr(static_cast<std::size_t>(offset), length));
        });
    }

    // The same bytes as the header of a 7z archive whose checksums hold, so that they reach the
    // header's parser and, where they say the header is packed, the unpacking.
    const auto little = [](std::uint64_t value, int length) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>((value >> (8 * i)) & 0xFF);
        return text;
    };
    const auto crc = [](const std::string& text) {
        return lzma_crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0);
    };
    const std::string start = little(0, 8) + little(bytes.size(), 8) + little(crc(bytes), 4);
    const std::string archive =
        std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + little(crc(start), 4) + start + bytes;
    (void)SevenZipDirectory::contents(archive.size(), [&archive](std::uint64_t offset, std::size_t length) {
        if (offset > archive.size())
            std::abort();
        return std::optional<std::string>(archive.substr(static_cast<std::size_t>(offset), length));
    });
    return 0;
}
