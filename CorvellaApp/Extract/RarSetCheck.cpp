/*
 * Guards a RAR extraction from both sides. `check` walks the volumes in order, merges their header
 * summaries into one `RarSet` and refuses sets that must not be extracted; the `expected` list it
 * builds is what `mismatchedFile` later takes. That second step walks the staging folder,
 * fingerprints the files found at their expected paths, then pairs the expected files left over
 * with the written files left over. Both poll the stop token and report a stop as cancelled rather
 * than as a damaged or missing file.
 */
#include "CorvellaApp/Extract/RarSetCheck.h"

#include "Host/Executor.h"
#include "Host/FileOperations.h"
#include "Host/ReadableFile.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <utility>

namespace corvella::RarSetCheck {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Reads a volume's headers through a window of it: a volume of many small blocks costs one read
// of the file per window, not two per block.
class WindowedReader {
public:
    explicit WindowedReader(const host::ReadableFile& file) : file_(file) {}

    std::optional<std::string> operator()(std::uint64_t offset, std::size_t length) {
        // A request over half a window (32768 bytes) goes straight to the file and leaves the
        // window as it was, so one large read does not throw away buffered headers.
        if (length > windowSize / 2)
            return file_.read(offset, length);
        // The first test keeps the unsigned subtraction from wrapping. With a full window at 0, a
        // request for 10 bytes at 65530 ends at 65540, past 65536, so a new window is read
        // starting at 65530.
        if (offset < start_ || offset - start_ + length > window_.size()) {
            std::optional<std::string> bytes = file_.read(offset, windowSize);
            if (!bytes)
                return std::nullopt;
            start_ = offset;
            window_ = std::move(*bytes);
        }
        const std::size_t from = static_cast<std::size_t>(offset - start_);
        // Near the end of the file the window may hold less than was asked for; the result is then
        // shorter than `length`, not a failure.
        return window_.substr(from, std::min(length, window_.size() - from));
    }

private:
    static constexpr std::size_t windowSize = 64 << 10;
    const host::ReadableFile& file_;
    std::uint64_t start_ = 0;
    std::string window_;
};

// The size, CRC32 and (where the headers keep one) BLAKE2sp digest of a file bsdtar wrote; none
// when it cannot be read whole.
struct Fingerprint {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::optional<std::string> blake2sp = {};
};

std::optional<Fingerprint> fingerprint(const fs::path& path, bool withBlake2sp, std::stop_token stop) {
    constexpr std::size_t piece = 1 << 20;
    const host::ReadableFile file = host::ReadableFile::open(path);
    if (!file.isOpen())
        return std::nullopt;
    Fingerprint found{file.size(), 0};
    std::optional<RarDirectory::Blake2sp> digest;
    if (withBlake2sp)
        digest.emplace();
    for (std::uint64_t offset = 0; offset < file.size();) {
        if (stop.stop_requested())
            return std::nullopt;
        const std::optional<std::string> bytes = file.read(offset, piece);
        // An empty read before the recorded size means the file got shorter; without this test
        // `offset` would stand still and the loop would never end.
        if (!bytes || bytes->empty())
            return std::nullopt;
        found.crc = RarDirectory::crc32(found.crc, *bytes);
        if (digest)
            digest->add(*bytes);
        offset += bytes->size();
    }
    if (digest)
        found.blake2sp = digest->digest();
    return found;
}

// The size must agree in every case, while a checksum the headers lack is not held against the
// file. A file that could not be fingerprinted never fits.
bool fits(const RarDirectory::ExpectedFile& expected, const std::optional<Fingerprint>& found) {
    return found && found->size == expected.size && (!expected.crc || found->crc == *expected.crc) &&
           (!expected.blake2sp || found->blake2sp == *expected.blake2sp);
}

} // namespace

ExtractExpected<RarSet> check(const std::vector<std::string>& names,
                              const std::vector<const host::ReadableFile*>& files, std::stop_token stop) {
    for (std::size_t i = 1; i < names.size(); ++i) {
        const std::optional<std::string> expected = RarDirectory::nextVolumeName(names[i - 1]);
        // A pair for which no next name can be derived passes unchecked; letter case is ignored,
        // so volumes that differ only in case still follow each other.
        if (expected && !sameIgnoringCase(*expected, names[i]))
            return ExtractFailure::missingPart(*expected);
    }
    RarSet set{.size = 0};
    bool continues = false;
    std::vector<RarDirectory::Entry> entries;
    for (const host::ReadableFile* file : files) {
        auto listing = RarDirectory::list(file->size(), WindowedReader(*file), stop);
        if (stop.stop_requested())
            return ExtractFailure::cancelled();
        const std::optional<RarDirectory::Summary> summary =
            listing ? std::optional(listing->summary) : std::nullopt;
        if (summary && summary->encrypted)
            return ExtractFailure::encrypted();
        if (listing)
            std::move(listing->entries.begin(), listing->entries.end(), std::back_inserter(entries));
        set.oldVersion = set.oldVersion || (summary && summary->oldVersion);
        set.solid = set.solid || (summary && summary->solid);
        // Overwritten for each volume, so after the loop it speaks for the last one alone. A
        // volume that is unreadable or damaged clears it, since its word on a following part
        // cannot be relied on.
        continues = summary && summary->continues && !summary->damaged;
        if (!summary || summary->damaged) {
            // Once dropped, the total stays dropped: later volumes add to it only while it has a
            // value, so a partial sum is never passed off as the whole.
            set.size.reset();
            // Only a volume that gave a summary counts as damaged; one that could not be listed
            // leaves the size unknown without setting this.
            set.damaged = set.damaged || summary;
            continue;
        }
        // Saturates instead of wrapping: with a total of UINT64_MAX - 5 and 10 more to add, 10
        // exceeds the 5 left and the total becomes UINT64_MAX.
        if (set.size)
            *set.size = summary->unpackedSize > UINT64_MAX - *set.size ? UINT64_MAX
                                                                       : *set.size + summary->unpackedSize;
    }
    if (continues && !names.empty()) {
        if (const auto next = RarDirectory::nextVolumeName(names.back()))
            return ExtractFailure::missingPart(*next);
    }
    if (std::any_of(entries.begin(), entries.end(),
                    [](const RarDirectory::Entry& entry) { return entry.oldCompression; }))
        return ExtractFailure::oldRar();
    // Works on the entries of all volumes together, in volume order, rather than one volume at a
    // time.
    set.expected = RarDirectory::expectedFiles(entries);
    return set;
}

ExtractExpected<std::optional<std::string>>
mismatchedFile(host::FileOperations& files, host::Executor& executor, const fs::path& staging,
               const std::vector<RarDirectory::ExpectedFile>& expected, std::stop_token stop) {
    using Found = std::optional<std::string>;
    if (expected.empty())
        return Found();
    // Every regular file in the staging folder, by its path inside it.
    std::map<std::string, fs::path> written;
    std::vector<std::pair<fs::path, std::string>> folders{{staging, {}}};
    while (!folders.empty()) {
        auto [folder, relative] = std::move(folders.back());
        folders.pop_back();
        (void)files.listFolder(folder, [&](host::FolderEntry&& entry) {
            // Builds the key with forward slashes from the staging folder down: file "c" in folder
            // "b" inside "a" becomes "a/b/c", to be compared with the expected paths.
            const std::string inside = relative.empty() ? entry.name : relative + "/" + entry.name;
            if (entry.kind == host::FolderEntry::Kind::directory)
                folders.emplace_back(folder / entry.name, inside);
            else if (entry.kind == host::FolderEntry::Kind::regular)
                written.emplace(inside, folder / entry.name);
        });
    }
    // One slot per expected file: each call below writes only its own index, so the calls need no
    // lock between them.
    std::vector<std::optional<Fingerprint>> byName(expected.size());
    host::forEachIndex(executor, expected.size(), [&](std::size_t i) {
        if (const auto at = written.find(expected[i].path); at != written.end())
            byName[i] = fingerprint(at->second, expected[i].blake2sp.has_value(), stop);
    });
    // Must come before the comparison: a stopped fingerprint is empty and would otherwise be
    // reported as a mismatched file.
    if (stop.stop_requested())
        return ExtractFailure::cancelled();
    std::vector<std::size_t> unnamed;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!written.contains(expected[i].path))
            unnamed.push_back(i);
        else if (!fits(expected[i], byName[i]))
            return Found(expected[i].path);
    }
    if (unnamed.empty())
        return Found();
    // Removes files already matched by name, so that what remains in `written` can stand in only
    // for the unnamed ones.
    for (const RarDirectory::ExpectedFile& file : expected)
        written.erase(file.path);
    // It is not yet known which leftover file belongs to which entry, so one entry with a digest
    // means computing it for all leftovers.
    const bool anyBlake2sp = std::any_of(unnamed.begin(), unnamed.end(), [&expected](std::size_t i) {
        return expected[i].blake2sp.has_value();
    });
    std::vector<std::optional<Fingerprint>> others;
    for (const auto& [relative, path] : written)
        others.push_back(fingerprint(path, anyBlake2sp, stop));
    if (stop.stop_requested())
        return ExtractFailure::cancelled();
    for (const std::size_t i : unnamed) {
        const auto match = std::find_if(others.begin(), others.end(),
                                        [&](const auto& other) { return fits(expected[i], other); });
        if (match == others.end())
            return Found(expected[i].path);
        // Uses the file up, so one written file cannot vouch for two entries: two expected files
        // with the same content need two copies on disk.
        match->reset();
    }
    return Found();
}

} // namespace corvella::RarSetCheck
