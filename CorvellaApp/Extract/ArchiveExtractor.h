#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaCore/Domain/Expected.h"
#include "CorvellaCore/Extract/ArchiveFormat.h"
#include "CorvellaCore/Extract/ExtractFailure.h"
#include "CorvellaCore/Extract/ExtractReserve.h"
#include "Host/ExtendedAttributes.h"
#include "Host/FileOperations.h"
#include "Host/FileTree.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace corvella {

// Turns one archive, or any part of a volume set, into extracted items placed beside it (or in a
// chosen folder), through the 7-Zip console program and a hidden staging folder. Paths are byte
// paths throughout: entry names need not be UTF-8.
namespace ArchiveExtractor {

struct Result {
    // The single extracted item under its final name, or the folder that holds several; none
    // when the archive held nothing.
    std::optional<std::filesystem::path> item;
    // Every part of the volume set, in set order.
    std::vector<std::filesystem::path> parts;
    // The archive was damaged; what could be extracted was placed all the same.
    bool damaged = false;
    // Symbolic links that were not placed because they point outside the extracted folder (or
    // lead nowhere), whether the extracting program refused them or the tidying removed them.
    std::size_t linksLeftOut = 0;

    bool operator==(const Result&) const = default;
};

// How an extraction keeps the volume it writes to from filling up: the reserve it leaves free on a
// volume of a given size, how often it looks while 7-Zip writes (see SpaceWatch), and the entries
// (inodes) it leaves free on a volume that has a given number of them.
struct SpaceRule {
    std::function<std::int64_t(std::int64_t capacity)> reserve = &ExtractReserve::forVolume;
    std::chrono::milliseconds interval{100};
    std::function<std::int64_t(std::int64_t entries)> entryReserve = &ExtractReserve::forEntries;
};

// Extracts `archive` into `into` (the archive's own folder when none), with the files, programs and
// threads of `system`, which outlives the call. Blocks the calling thread,
// which must not be the main thread; `progress` is called from reading threads and `password`
// once per password prompt (see SevenZipProcess). A stop requested through `stop` cancels.
// `preferredLanguages` guide the recovery of legacy ZIP names; none means the user's own.
// Only regular files are opened, and never in a way that waits: a part that is a folder, a FIFO,
// a socket or a device fails the call before anything reads it. The destination's volume never
// goes below the reserve of `space`, neither in bytes nor in entries (inodes): an archive that
// would start there, or whose listed size or number of entries does not fit above it, fails at
// once, and 7-Zip is stopped while it writes before it gets there. A stop request also ends the
// reading of the archive's own directory, and the run fails with `cancelled`; a destination it may
// not write to fails with `cannotWrite`, a pipe the system cannot make with `other` and its words,
// and what 7-Zip or bsdtar report with their kinds.
ExtractExpected<Result> extract(const ExtractServices& system, const std::filesystem::path& archive,
                                const std::optional<std::filesystem::path>& into,
                                const SevenZipProcess::Progress& progress,
                                const SevenZipProcess::PasswordSource& password, std::stop_token stop = {},
                                std::optional<std::vector<std::string>> preferredLanguages = std::nullopt,
                                const SpaceRule& space = {});

// The staging folder's name: ".Corvella-" and a new upper-case UUID.
std::string stagingName();

// Removes the staging folders in `folder` that no run holds any more (left by a run that was
// killed): only folders named by `stagingName`, never through a link.
void removeStaleStaging(host::FileOperations& files, const std::filesystem::path& folder);

// Placing steps, exposed for their tests.
// Removes the empty placeholder 7-Zip may leave where it refused a link, given the paths its line
// can stand for (see SevenZip::skippedLinks): the one of them that is an empty regular file
// beneath `staging`. When several are, which one is the placeholder cannot be told, and all stay.
// Never anything outside `staging`.
void removePlaceholder(host::FileOperations& files, host::FileTree& tree,
                       const std::filesystem::path& staging, const std::vector<std::string>& printedPaths);
// True when the symbolic link resolves to a place inside `root`.
bool linkStaysInside(host::FileOperations& files, host::FileTree& tree, const std::filesystem::path& link,
                     const std::filesystem::path& root);
// The marks of where an archive came from, as (attribute name, value), that its extracted items
// carry: the address a browser downloaded it from and the page that linked it ("xdg.origin.url",
// "xdg.referrer.url"), and the quarantine marker of archives that came with one.
using OriginMarks = std::vector<std::pair<std::string, std::string>>;
OriginMarks originMarks(host::ExtendedAttributes& attributes, const std::filesystem::path& archive);
// What is known of the staging folder's entries before they are tidied.
struct Written {
    // The archive's directory declares every name Unicode (see ArchiveContents): there is no
    // legacy ZIP name to recover.
    bool namesDeclaredUnicode = false;
};
// Tidies the staging folder: links that leave it, AppleDouble companions, legacy ZIP names, and
// the archive's origin marks on everything but links. Returns how many links it removed.
std::size_t prepare(const ExtractServices& system, const std::filesystem::path& staging, ArchiveFormat format,
                    const OriginMarks& marks, const std::vector<std::string>& preferredLanguages,
                    const Written& written = {});
// Moves the staging folder's contents beside the archive without replacing anything: what was
// placed, none when the archive held nothing; fails when the staging folder cannot be listed or
// removed once empty, or its contents cannot be moved.
Expected<std::optional<std::filesystem::path>, std::error_code>
moveOut(host::FileOperations& files, host::FileTree& tree, const std::filesystem::path& staging,
        const std::filesystem::path& target, const std::string& archiveName);

inline constexpr std::string_view quarantineAttribute = "com.apple.quarantine";
inline constexpr std::string_view originAddressAttribute = "xdg.origin.url";
inline constexpr std::string_view referrerAddressAttribute = "xdg.referrer.url";

} // namespace ArchiveExtractor

} // namespace corvella
