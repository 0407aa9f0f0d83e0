#pragma once

#include "CorvellaCore/Extract/ExtractFailure.h"
#include "CorvellaCore/Extract/RarDirectory.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace corvella::host {
class Executor;
class FileOperations;
class ReadableFile;
} // namespace corvella::host

// What bsdtar cannot tell of a RAR set, read from its headers before bsdtar extracts it, and what
// bsdtar wrote checked against them afterwards.
namespace corvella::RarSetCheck {

// What the headers of a RAR set tell before bsdtar reads it.
struct RarSet {
    // What the set's entries unpack to, when every header read.
    std::optional<std::uint64_t> size;
    // A header's CRC failed: whatever bsdtar says, the archive is damaged (bsdtar passes over
    // some such headers without a word).
    bool damaged = false;
    // The files the headers that read list, as bsdtar must write them.
    std::vector<RarDirectory::ExpectedFile> expected = {};
    // Something in the headers only RAR 1.5 and 2.0 write, and whether the set is solid.
    bool oldVersion = false;
    bool solid = false;
};

// Reads the headers of every volume of a RAR set that bsdtar is to extract. Fails with "encrypted"
// when any of them says so (bsdtar would write the encrypted bytes as they are), with "old RAR"
// when an entry is compressed the way RAR 1.5 and 2.0 did (bsdtar unpacks only RAR 2.9's way and
// later, and writes garbage or nothing otherwise), and with the missing part when the volumes'
// names skip one or the last volume says another follows (bsdtar would read a cut file), and
// with `cancelled` when a stop came while it read.
ExtractExpected<RarSet> check(const std::vector<std::string>& names,
                              const std::vector<const host::ReadableFile*>& files, std::stop_token stop);

// Checks what bsdtar wrote into the staging folder against the set's headers before anything is
// placed: every file they list must be there whole, with their size and CRC32 or BLAKE2sp digest
// (libarchive checks no CRC32 of stored entries and no BLAKE2sp at all, and may leave an entry out
// without failing). Each is looked for
// where its name puts it; one that is not there (a name bsdtar spelled otherwise) must match a
// file that no name claimed. Links are not followed: a path through one counts as missing.
// Returns the path of the first file that does not match, or none when all do; fails with
// `cancelled` when a stop came while it read.
ExtractExpected<std::optional<std::string>>
mismatchedFile(host::FileOperations& files, host::Executor& executor, const std::filesystem::path& staging,
               const std::vector<RarDirectory::ExpectedFile>& expected, std::stop_token stop);

} // namespace corvella::RarSetCheck
