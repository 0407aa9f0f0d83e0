#include "CorvellaApp/Extract/ArchiveExtractor.h"

#include "CorvellaApp/Extract/BsdTarProcess.h"
#include "CorvellaApp/Extract/ProgramRun.h"
#include "CorvellaApp/Extract/RarSetCheck.h"
#include "CorvellaApp/Extract/RarSupport.h"
#include "CorvellaApp/Extract/SpaceWatch.h"
#include "CorvellaCore/Extract/AppleDouble.h"
#include "CorvellaCore/Extract/ArchiveVolumes.h"
#include "CorvellaCore/Extract/BsdTar.h"
#include "CorvellaCore/Extract/ExtractNaming.h"
#include "CorvellaCore/Extract/ListingTotal.h"
#include "CorvellaCore/Extract/SevenZip.h"
#include "CorvellaCore/Extract/SevenZipDirectory.h"
#include "CorvellaCore/Extract/ZipDirectory.h"
#include "CorvellaCore/Extract/ZipNames.h"
#include "Host/ChildProcesses.h"
#include "Host/Executor.h"
#include "Host/Log.h"
#include "Host/ReadableFile.h"

#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace corvella::ArchiveExtractor {

namespace fs = std::filesystem;

namespace {

// AppleDouble companions hold a few attributes; anything larger is not one worth reading.
constexpr std::uintmax_t largestAppleDouble = 64ull << 20;

bool existsWithoutFollowing(host::FileTree& tree, const fs::path& path) {
    return tree.exists(path);
}

fs::path canonicalOrSelf(host::FileTree& tree, const fs::path& path) {
    return tree.resolved(path).value_or(path);
}

std::string header(const host::ReadableFile& file) {
    return file.read(0, ArchiveFormats::headerLength).value_or(std::string());
}

// Why a part could not be opened, as the user reads it. `chosen` is the file handed over.
ExtractFailure unopened(host::FileTree& tree, host::ReadableFile::Problem problem, const std::string& name,
                        const fs::path& chosen) {
    switch (problem) {
    case host::ReadableFile::Problem::missing: {
        // The file handed over is itself gone: that, not a missing part, is what the user needs
        // to hear.
        if (name == chosen.filename().native() || !tree.resolved(chosen))
            return ExtractFailure::missingFile(chosen.filename().native());
        return ExtractFailure::missingPart(name);
    }
    case host::ReadableFile::Problem::notAFile:
        return ExtractFailure::notAFile(name);
    case host::ReadableFile::Problem::notPermitted:
        return ExtractFailure::notPermitted(name);
    case host::ReadableFile::Problem::none:
    case host::ReadableFile::Problem::unreadable:
        break;
    }
    return ExtractFailure::notAnArchive();
}

std::vector<std::string> folderListing(host::FileOperations& files, const fs::path& folder) {
    std::vector<std::string> names;
    if (!files.listFolder(folder,
                          [&names](host::FolderEntry&& entry) { names.push_back(std::move(entry.name)); }))
        return {};
    return names;
}

// An entry whose name has a byte above 0x7F, which a legacy ZIP archive may have stored in a code
// page of its own; `depth` is 1 for the entries of the staging folder itself.
struct UnusualName {
    fs::path path;
    std::size_t depth;
};

// What one walk of the staging tree finds.
struct Survey {
    std::vector<fs::path> appleDoubles;
    std::vector<fs::path> links;
    std::vector<UnusualName> unusualNames;
};

bool isAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Runs tasks, which may add further tasks, on a few threads of the executor's pool until none is
// left.
class TaskQueue {
public:
    void add(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++unfinished_;
        }
        changed_.notify_one();
    }

    // Blocks until every task, those added while it runs included, has ended. The calling thread
    // is one of the `threads`; pool threads that are busy elsewhere leave the work to the others.
    void run(host::Executor& executor, int threads) {
        executor.fanOut(static_cast<std::size_t>(std::max(threads, 1) - 1), [this] { work(); });
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return !tasks_.empty() || unfinished_ == 0; });
            if (tasks_.empty())
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            try {
                task();
            } catch (...) {
                // Should not happen: listing and marking answer their failures as values. The task
                // still counts as finished, and an item tidying could not reach stays as it is.
            }
            lock.lock();
            if (--unfinished_ == 0)
                changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::size_t unfinished_ = 0;
};

// How many items of a folder are marked together: a large folder is marked in parts by all the
// threads, each part handed over as soon as it has been listed, not by the one that lists it.
constexpr std::size_t markedTogether = 128;

// Walks the tree below `root` once, never following a link, on one thread per active processor:
// each folder is listed as soon as the folder above it has been, and every item that is neither
// a link nor an AppleDouble companion goes to `mark`. The kind comes from the directory listing
// where the file system gives it, so that most entries cost no status call.
Survey survey(const ExtractServices& system, const fs::path& root, bool collectUnusualNames,
              const std::function<void(const fs::path&)>& mark) {
    Survey found;
    std::mutex mutex;
    TaskQueue queue;
    const auto markAll = [&mark](const std::vector<fs::path>& items) {
        for (const fs::path& item : items)
            mark(item);
    };
    const host::FileOperations& files = system.fileOperations;
    std::function<void(const fs::path&, std::size_t)> list = [&](const fs::path& folder, std::size_t depth) {
        Survey here;
        std::vector<fs::path> marked;
        // What could be listed is worked on, even when the listing stopped early.
        (void)files.listFolder(folder, [&](host::FolderEntry&& entry) {
            if (entry.kind == host::FolderEntry::Kind::unknown)
                return;
            const bool isLink = entry.kind == host::FolderEntry::Kind::symbolicLink;
            const bool isFolder = entry.kind == host::FolderEntry::Kind::directory;
            const std::string& name = entry.name;
            const bool isAppleDouble = name.starts_with("._");
            const bool isUnusual = collectUnusualNames && !isAscii(name);
            // With no marks to set, a plain file with a plain name needs nothing: only links,
            // companions, names to recover and folders to enter are worked on.
            if (!mark && !isLink && !isFolder && !isAppleDouble && !isUnusual)
                return;
            fs::path path = folder / name;
            if (isAppleDouble) {
                here.appleDoubles.push_back(path);
            } else if (isLink) {
                here.links.push_back(path);
            } else if (mark) {
                marked.push_back(path);
                if (marked.size() == markedTogether)
                    queue.add([&markAll, part = std::exchange(marked, {})] { markAll(part); });
            }
            if (isUnusual)
                here.unusualNames.push_back({path, depth});
            if (isFolder)
                queue.add([&list, path = std::move(path), depth] { list(path, depth + 1); });
        });
        markAll(marked);
        std::lock_guard lock(mutex);
        const auto append = [](auto& to, auto& from) {
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        };
        append(found.appleDoubles, here.appleDoubles);
        append(found.links, here.links);
        append(found.unusualNames, here.unusualNames);
    };
    queue.add([&list, &root] { list(root, 1); });
    queue.run(system.executor, std::max(1, system.childProcesses.activeProcessorCount()));
    // The folders were listed in no set order; names are weighed in one, the order of their paths.
    // Each path is compared as a key of its own steps below the root, a step ending in a byte that
    // comes before any other, and the names are moved only once, into their place.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(found.unusualNames.size());
    for (std::size_t i = 0; i < found.unusualNames.size(); ++i) {
        std::string key = found.unusualNames[i].path.native().substr(root.native().size());
        std::replace(key.begin(), key.end(), '/', '\0');
        keys.emplace_back(std::move(key), i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<UnusualName> ordered;
    ordered.reserve(keys.size());
    for (const auto& [key, i] : keys)
        ordered.push_back(std::move(found.unusualNames[i]));
    found.unusualNames = std::move(ordered);
    return found;
}

bool isUnder(const fs::path& path, const fs::path& root) {
    const std::string& text = path.native();
    const std::string& base = root.native();
    return text == base || (text.size() > base.size() && text.starts_with(base) && text[base.size()] == '/');
}

// 7-Zip prints a refused link's path as the archive spelled it ("../../victim") but writes the
// placeholder where it sanitised it to, inside the output folder: drop the steps that would
// leave it.
fs::path beneathOutput(const std::string& printedPath) {
    fs::path relative;
    for (const auto& step : fs::path(printedPath)) {
        if (!step.empty() && step != "/" && step != "." && step != "..")
            relative /= step;
    }
    return relative;
}

// `marks` are the archive's own origin marks, which the companion already carries and which stand
// over any the AppleDouble holds under the same names.
void mergeAppleDouble(const ExtractServices& system, const fs::path& appleDouble,
                      const ArchiveExtractor::OriginMarks& marks) {
    const std::string name = appleDouble.filename().native();
    const std::string companionName = name.substr(2);
    const fs::path companion = appleDouble.parent_path() / companionName;
    // Only an existing entry of the same folder, never "." or ".." (the folder itself or its
    // parent outside the staging tree), and never through a link.
    const bool usable = !companionName.empty() && companionName != "." && companionName != ".." &&
                        existsWithoutFollowing(system.fileTree, companion) &&
                        !system.fileTree.isSymbolicLink(companion);
    const auto status = system.fileTree.status(appleDouble);
    if (usable && status && status->kind == host::FileTree::Kind::regular) {
        // Read from the file that was checked, and only when it is small enough to be one.
        const host::ReadableFile file = host::ReadableFile::open(appleDouble);
        const std::optional<std::string> data =
            file.isOpen() && file.size() <= largestAppleDouble ? file.read(0, file.size()) : std::nullopt;
        if (data) {
            for (const auto& [attribute, value] : AppleDouble::attributes(*data)) {
                const bool marked = std::any_of(marks.begin(), marks.end(),
                                                [&](const auto& mark) { return mark.first == attribute; });
                if (!marked)
                    (void)system.extendedAttributes.setValue(companion, attribute, value);
            }
        }
    }
    (void)system.fileOperations.remove(appleDouble);
}

// The name as 7-Zip would have shown it: UTF-8 when the stored bytes are UTF-8, else the bytes
// read as code page 437.
std::string shownName(const std::string& bytes) {
    if (auto text = ZipNames::decode(bytes, ZipEncoding::utf8))
        return *text;
    return ZipNames::decode(bytes, ZipEncoding::cp437).value_or(bytes);
}

// The last step of a path the survey built (a folder and a name), without making a path of it.
std::string leafName(const fs::path& path) {
    const std::string& text = path.native();
    return text.substr(text.rfind('/') + 1);
}

void recoverNames(host::FileTree& tree, host::FileOperations& files, std::vector<UnusualName> unusualNames,
                  const std::vector<std::string>& languages) {
    // Only names with a byte above 0x7F can need recovering: a plain ASCII name reads the same in
    // UTF-8 and code page 437, has no stored bytes to weigh, and so neither counts towards the
    // encoding nor is ever renamed. Most archives hold nothing else, and are done here.
    struct Entry {
        fs::path path;
        std::string shown;
        std::size_t depth;
    };
    std::vector<Entry> entries;
    entries.reserve(unusualNames.size());
    for (UnusualName& name : unusualNames) {
        std::string shown = shownName(leafName(name.path));
        entries.push_back({std::move(name.path), std::move(shown), name.depth});
    }
    if (entries.empty())
        return;
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const Entry& entry : entries)
        names.push_back(entry.shown);
    // Names that are not UTF-8 are renamed at least to their code page 437 reading, so that no
    // undecodable name is left on disk.
    const auto encoding = ZipNames::encoding(names, languages);
    // Deepest first, so that renaming a folder never moves an entry still to be renamed.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    for (const Entry& entry : entries) {
        const std::string bytes = leafName(entry.path);
        std::optional<std::string> recovered =
            encoding ? ZipNames::recovered(entry.shown, *encoding) : std::nullopt;
        if (!recovered && entry.shown != bytes)
            recovered = entry.shown;
        if (!recovered || *recovered == bytes)
            continue;
        const fs::path target = entry.path.parent_path() / *recovered;
        if (existsWithoutFollowing(tree, target))
            continue;
        // Where the move fails, the entry keeps the name 7-Zip gave it, which is still readable:
        // nothing is lost.
        (void)files.moveWithoutReplacing(entry.path, target);
    }
}

std::vector<std::string> userLanguages() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages())
        languages.push_back(language.toStdString());
    return languages;
}

ExtractExpected<SevenZipProcess::Outcome>
runHelper(const ExtractServices& system, ArchiveFormat format, bool isSplit, const std::string& first,
          const std::vector<host::ReadableDescriptor>& parts, const std::string& output,
          const SevenZipProcess::Progress& progress, const SevenZipProcess::PasswordSource& password,
          std::stop_token stop, std::stop_token kill) {
    const std::string type(ArchiveFormats::sevenZipType(format));
    if (ArchiveFormats::isStream(format) && ExtractNaming::holdsTar(first) && !isSplit) {
        // Two processes joined by a pipe: the outer stream is decompressed into the tar reader,
        // and the tar data is never written to disk.
        auto made = runPipe();
        if (!made)
            return made.failure();
        const std::shared_ptr<host::Pipe> pipe = std::move(*made);
        SevenZipProcess stream(system, SevenZip::streamArguments(type, first), {}, std::nullopt, nullptr,
                               pipe, parts);
        SevenZipProcess tar(system, SevenZip::tarArguments(output), {}, output, pipe, nullptr);
        std::stop_source tarStop;
        std::stop_callback forward(stop, [&tarStop] { tarStop.request_stop(); });
        // Stage two reads what stage one writes, so it runs beside it.
        std::optional<ExtractExpected<SevenZipProcess::Outcome>> two;
        host::Companion second = system.executor.companion(
            "7zz-tar", [&](std::stop_token) { two.emplace(tar.run({}, {}, tarStop.get_token(), kill)); });
        const ExtractExpected<SevenZipProcess::Outcome> one = stream.run(progress, {}, stop, kill);
        if (!one) {
            // Stage two was stopped because stage one failed; stage one's failure is the one that
            // is reported.
            tarStop.request_stop();
            second.join();
            return one;
        }
        second.join();
        if (!two)
            two.emplace(SevenZipProcess::Outcome{});
        if (!*two)
            return *two;
        if (one->status != 0)
            return SevenZipProcess::Outcome{one->status, one->errors + (*two)->errors,
                                            one->passwordPrompts + (*two)->passwordPrompts,
                                            one->refusedLinks + (*two)->refusedLinks};
        return *two;
    }
    const auto& machine = system.childProcesses;
    const int threads = SevenZip::threads(machine.physicalMemory(), machine.activeProcessorCount());
    SevenZipProcess process(
        system, SevenZip::extractArguments(isSplit ? type + ".split" : type, first, output, threads), {},
        output, nullptr, nullptr, parts);
    return process.run(progress, password, stop, kill);
}

// The unpacked size and number of the archive's entries as 7-Zip's listing gives them; none when
// the listing gives no total (an encrypted directory, an unreadable size, a failed run).
// Fails only with `cancelled`, when a stop ended the listing, and with `other` when a pipe for it
// could not be made.
ExtractExpected<std::optional<ArchiveContents>>
listedContents(const ExtractServices& system, ArchiveFormat format, bool isSplit, const std::string& first,
               const std::vector<host::ReadableDescriptor>& parts, std::stop_token stop) {
    const std::string type(ArchiveFormats::sevenZipType(format));
    auto madePipe = runPipe();
    if (!madePipe)
        return madePipe.failure();
    const std::shared_ptr<host::Pipe> pipe = std::move(*madePipe);
    // The listing asks for a password on its standard output, where no prompt is looked for: with
    // its input closed, such a question ends the listing at once instead.
    auto madeInput = runPipe();
    if (!madeInput)
        return madeInput.failure();
    const std::shared_ptr<host::Pipe> noInput = std::move(*madeInput);
    noInput->closeWrite();
    SevenZipProcess lister(system, SevenZip::listArguments(isSplit ? type + ".split" : type, first), {},
                           std::nullopt, noInput, pipe, parts);
    ListingTotal total;
    host::Companion reading = system.executor.companion("7zz-listing", [&pipe, &total](std::stop_token) {
        std::array<char, 16384> buffer;
        std::string line;
        while (true) {
            const auto count = pipe->read(buffer.data(), buffer.size());
            if (count <= 0)
                break;
            for (const char c : std::string_view(buffer.data(), static_cast<std::size_t>(count))) {
                if (c != '\n') {
                    // A line longer than any the listing has is cut; it is no size line anyway.
                    if (line.size() < 4096)
                        line += c;
                    continue;
                }
                total.addLine(line);
                line.clear();
            }
        }
        total.addLine(line);
    });
    // A listing that needs a password fails, and the check is skipped.
    const ExtractExpected<SevenZipProcess::Outcome> outcome = lister.run({}, {}, stop);
    reading.join();
    if (!outcome) {
        if (stop.stop_requested())
            return ExtractFailure::cancelled();
        return std::optional<ArchiveContents>();
    }
    if (outcome->status != 0)
        return std::optional<ArchiveContents>();
    const auto size = total.total();
    if (!size)
        return std::optional<ArchiveContents>();
    return std::optional(ArchiveContents{*size, total.entries()});
}

// The unpacked size and number of entries the archive's own directory gives, read straight from
// the file: a ZIP archive's central directory or a 7z archive's header, a few reads at the file's
// end instead of a listing run. A stop request ends the reading of a 7z header (which may unpack
// several MiB), which then fails with `cancelled`. `headersFail` tells whether a 7z header's own
// checksums failed.
ExtractExpected<std::optional<ArchiveContents>>
directoryContents(ArchiveFormat format, const host::ReadableFile& file, std::stop_token stop, bool& headersFail) {
    const auto read = [&file](std::uint64_t offset, std::size_t length) { return file.read(offset, length); };
    if (format == ArchiveFormat::zip)
        return ZipDirectory::contents(file.size(), read);
    if (format == ArchiveFormat::sevenZip) {
        auto found = SevenZipDirectory::contents(file.size(), read, stop, nullptr, &headersFail);
        if (stop.stop_requested())
            return ExtractFailure::cancelled();
        return found;
    }
    return std::optional<ArchiveContents>();
}

// Fails with "no space" before anything is written when the archive's listed contents do not fit
// above the reserve of the volume that receives them: their size above its free space's reserve,
// or their number above its free entries' reserve, where the volume counts its entries. Only formats with a
// directory of entries are measured, where that directory is read and not the data: a single-file ZIP or 7z
// archive by reading its directory ourselves, the others (and a directory that does not read cleanly, such as
// an encrypted one) through 7-Zip's listing. Where no total comes (an encrypted directory, an unreadable
// size, a failed run) extraction goes ahead as it would without the check, and 7-Zip's own failure still
// stands behind it. Fails with `cancelled` when a stop ended the measuring. Returns the contents
// measured, if any; `headersFail` whether the archive's own checksums found its headers damaged on
// the way.
ExtractExpected<std::optional<ArchiveContents>>
ensureRoom(const ExtractServices& system, ArchiveFormat format, bool isSplit, const std::string& first,
           const host::ReadableFile& firstFile, const std::vector<host::ReadableDescriptor>& parts,
           const host::VolumeSpace& volume, std::int64_t reserve, std::int64_t entryReserve,
           std::stop_token stop, bool& headersFail) {
    switch (format) {
    case ArchiveFormat::zip:
    case ArchiveFormat::sevenZip:
    case ArchiveFormat::rar:
    case ArchiveFormat::rar5:
        break;
    default:
        return std::optional<ArchiveContents>();
    }
    std::optional<ArchiveContents> contents;
    if (!isSplit && parts.size() == 1) {
        auto read = directoryContents(format, firstFile, stop, headersFail);
        if (!read)
            return read.failure();
        contents = std::move(*read);
    }
    if (!contents) {
        auto listed = listedContents(system, format, isSplit, first, parts, stop);
        if (!listed)
            return listed.failure();
        contents = std::move(*listed);
    }
    if (!contents)
        return contents;
    if (!ExtractReserve::fits(contents->size, volume.available, reserve))
        return ExtractFailure::noSpace();
    if (volume.availableEntries &&
        !ExtractReserve::fits(contents->entries, *volume.availableEntries, entryReserve)) {
        system.log.error(host::LogCategory::extract,
                         "not extracting: " + std::to_string(contents->entries) + " entries, " +
                             std::to_string(*volume.availableEntries) + " free on the volume, " +
                             std::to_string(entryReserve) + " kept in reserve");
        return ExtractFailure::noSpace();
    }
    return contents;
}

} // namespace

std::string stagingName() {
    return ".Corvella-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

void removeStaleStaging(host::FileOperations& files, const fs::path& folder) {
    std::vector<fs::path> stale;
    (void)files.listFolder(folder, [&](host::FolderEntry&& entry) {
        if (ExtractNaming::isStagingName(entry.name) && entry.kind == host::FolderEntry::Kind::directory)
            stale.push_back(folder / entry.name);
    });
    for (const fs::path& path : stale) {
        // A folder whose lock can be taken has no run behind it any more; what cannot be removed
        // is tried again by the next run.
        if (const auto lock = files.lockFolder(path))
            (void)files.removeAll(path);
    }
}

void removePlaceholder(host::FileOperations& files, host::FileTree& tree, const fs::path& staging,
                       const std::vector<std::string>& printedPaths) {
    const fs::path root = canonicalOrSelf(tree, staging);
    std::optional<fs::path> placeholder;
    for (const std::string& printed : printedPaths) {
        const fs::path relative = beneathOutput(printed);
        if (relative.empty() || relative == placeholder || !files.isEmptyFileBeneath(root, relative))
            continue;
        if (placeholder)
            return;
        placeholder = relative;
    }
    if (placeholder)
        files.removeEmptyFileBeneath(root, *placeholder);
}

bool linkStaysInside(host::FileOperations& files, host::FileTree& tree, const fs::path& link,
                     const fs::path& root) {
    const std::optional<fs::path> target = files.linkTarget(link);
    if (!target || target->native().starts_with("/"))
        return false;
    const std::optional<fs::path> resolved = tree.resolved(link);
    return resolved && isUnder(*resolved, root);
}

OriginMarks originMarks(host::ExtendedAttributes& attributes, const fs::path& archive) {
    OriginMarks marks;
    for (const std::string_view name :
         {originAddressAttribute, referrerAddressAttribute, quarantineAttribute})
        if (auto value = attributes.value(archive, name, true))
            marks.emplace_back(std::string(name), std::move(*value));
    return marks;
}

std::size_t prepare(const ExtractServices& system, const fs::path& staging, ArchiveFormat format,
                    const OriginMarks& marks, const std::vector<std::string>& preferredLanguages,
                    const Written& written) {
    const fs::path root = canonicalOrSelf(system.fileTree, staging);
    // The marks go on as each item is found; renaming an item afterwards keeps them.
    std::function<void(const fs::path&)> mark;
    if (!marks.empty()) {
        mark = [&marks, &attributes = system.extendedAttributes](const fs::path& path) {
            for (const auto& [name, value] : marks)
                (void)attributes.setValue(path, name, value);
        };
    }
    const bool legacyNames = format == ArchiveFormat::zip && !written.namesDeclaredUnicode;
    Survey found = survey(system, root, legacyNames, mark);
    std::size_t removedLinks = 0;
    for (const fs::path& link : found.links) {
        if (!linkStaysInside(system.fileOperations, system.fileTree, link, root)) {
            // A link that could not be removed is placed with the rest, and is not left out.
            const auto removed = system.fileOperations.remove(link);
            if (removed && *removed)
                ++removedLinks;
            else
                system.log.error(host::LogCategory::extract,
                                 "couldn't remove a link that leaves the extracted folder: " +
                                     (removed ? std::error_code() : removed.kind()).message());
        }
    }
    host::forEachIndex(system.executor, found.appleDoubles.size(),
                       [&](std::size_t i) { mergeAppleDouble(system, found.appleDoubles[i], marks); });
    if (legacyNames) {
        // Links that left the tree and merged companions are gone, and weigh nothing. Nothing else
        // was removed, and none of them had anything beneath it, so only their own names are
        // looked for again, not every name of the archive.
        std::vector<std::string_view> removable;
        removable.reserve(found.links.size() + found.appleDoubles.size());
        for (const auto* paths : {&found.links, &found.appleDoubles})
            for (const fs::path& path : *paths)
                removable.push_back(path.native());
        std::sort(removable.begin(), removable.end());
        std::erase_if(found.unusualNames, [&](const UnusualName& name) {
            return std::binary_search(removable.begin(), removable.end(),
                                      std::string_view(name.path.native())) &&
                   !existsWithoutFollowing(system.fileTree, name.path);
        });
        recoverNames(system.fileTree, system.fileOperations, std::move(found.unusualNames),
                     preferredLanguages);
    }
    return removedLinks;
}

Expected<std::optional<fs::path>, std::error_code> moveOut(host::FileOperations& files, host::FileTree& tree,
                                                           const fs::path& staging, const fs::path& target,
                                                           const std::string& archiveName) {
    std::vector<host::FolderEntry> entries;
    if (const auto listed = files.listFolder(
            staging, [&entries](host::FolderEntry&& entry) { entries.push_back(std::move(entry)); });
        !listed)
        return listed.failure();
    const auto exists = [&tree](const std::string& path) { return existsWithoutFollowing(tree, path); };

    if (entries.empty()) {
        const auto removed = files.remove(staging);
        if (!removed)
            return removed.failure();
        if (!*removed)
            return host::fileFailure(std::error_code(), "remove " + staging.string());
        return std::optional<fs::path>();
    }
    if (entries.size() == 1) {
        const fs::path item = staging / entries.front().name;
        const bool isFolder = entries.front().kind == host::FolderEntry::Kind::directory;
        const fs::path wanted = target / item.filename();
        const fs::path final = ExtractNaming::uniquePath(wanted.native(), isFolder, exists);
        if (const auto moved = files.moveWithoutReplacing(item, final); !moved)
            return moved.failure();
        // The emptied staging folder left behind is taken away by the next run.
        (void)files.remove(staging);
        return std::optional<fs::path>(final);
    }
    const fs::path wanted = target / ExtractNaming::folderName(archiveName);
    const fs::path final = ExtractNaming::uniquePath(wanted.native(), true, exists);
    if (const auto moved = files.moveWithoutReplacing(staging, final); !moved)
        return moved.failure();
    return std::optional<fs::path>(final);
}

namespace {

// The parts of the volume set the archive belongs to, each opened once before anything reads it.
struct OpenedParts {
    fs::path folder;
    ArchiveVolumes volumes;
    host::ReadableFile firstFile;
    // The other parts by their place in the set, kept open for a reader that is handed them rather
    // than their names.
    std::map<std::size_t, host::ReadableFile> otherFiles;
    ArchiveFormat format;
    // The parts as the helpers read them (links resolved), and the first of them.
    std::vector<std::string> readable;
    std::string first;

    fs::path firstPath() const { return folder / volumes.first; }
    // Every part, in set order, as it was opened: what the programs read is what was checked here.
    std::vector<const host::ReadableFile*> opened() const {
        std::vector<const host::ReadableFile*> files;
        for (std::size_t i = 0; i < volumes.parts.size(); ++i)
            files.push_back(volumes.parts[i] == volumes.first ? &firstFile : &otherFiles.at(i));
        return files;
    }
    // 7-Zip is handed the opened parts themselves, each shown at its path where it runs confined,
    // not their names again: a file put in a part's place meanwhile is never what it reads.
    std::vector<host::ReadableDescriptor> descriptors() const {
        std::vector<host::ReadableDescriptor> found;
        const std::vector<const host::ReadableFile*> files = opened();
        for (std::size_t i = 0; i < files.size(); ++i)
            found.push_back({files[i]->descriptor(), readable[i]});
        return found;
    }
};

// Which program extracts: 7-Zip, or bsdtar with what the RAR set's headers told beforehand.
struct Tool {
    std::optional<fs::path> bsdtar = {};
    RarSetCheck::RarSet rarSet = {};

    bool throughBsdTar() const { return bsdtar.has_value(); }
};

// Where the items go, and the reserve its volume keeps.
struct Room {
    fs::path target;
    std::optional<host::VolumeSpace> volume = {};
    std::int64_t reserve = 0;
    std::int64_t entryReserve = 0;
    // What the archive's directory or 7-Zip's listing says it holds, where that was measured.
    std::optional<ArchiveContents> listed = {};
    // The archive's own checksums, read while measuring, found its headers damaged.
    bool headersFail = false;
};

// The hidden folder the program writes into.
struct Staging {
    fs::path path;
    // Held while the staging folder is in use, so that a later run can tell it from one a killed
    // run left behind.
    std::shared_ptr<void> inUse = {};
    // The folder as the program is told it (links resolved).
    std::string output = {};
};

// What running the program left in the staging folder: damage (or a failure, which places
// nothing), and how many links it left out.
struct Ran {
    std::optional<ExtractFailure> failure = {};
    std::size_t linksLeftOut = 0;
};

// What one call of `extract` was asked.
struct Request {
    const fs::path& archive;
    const SevenZipProcess::Progress& progress;
    const SevenZipProcess::PasswordSource& password;
    std::stop_token stop;
};

// While the program writes, the volume is watched: archives that list no size, or lie about it,
// are stopped before they take the reserve.
class ReserveWatch {
public:
    ReserveWatch(const ExtractServices& system, const Room& room, std::chrono::milliseconds interval)
        : system_(system), room_(room) {
        if (room.volume)
            watch_ = std::make_unique<SpaceWatch>(system.executor, system.fileOperations, room.target,
                                                  room.reserve, room.entryReserve, interval,
                                                  [this] { outOfSpace_.request_stop(); });
    }

    // Stopped when the volume reaches its reserve.
    std::stop_token token() const { return outOfSpace_.get_token(); }
    // Ends the watch; true, and the log says so, when the volume reached its reserve.
    bool ranOut() {
        const bool exhausted = watch_ && watch_->isExhausted();
        const bool entries = exhausted && watch_->ranOutOfEntries();
        watch_.reset();
        if (exhausted)
            system_.log.error(host::LogCategory::extract,
                              "stopped 7-Zip: the volume would have gone below its reserve of " +
                                  (entries ? std::to_string(room_.entryReserve) + " entries"
                                           : std::to_string(room_.reserve) + " bytes"));
        return exhausted;
    }
    void end() { watch_.reset(); }

private:
    const ExtractServices& system_;
    const Room& room_;
    std::stop_source outOfSpace_;
    std::unique_ptr<SpaceWatch> watch_;
};

// The volume set `archive` belongs to, from the names beside it.
ArchiveVolumes resolveParts(const ExtractServices& system, const fs::path& folder, const fs::path& archive) {
    return ArchiveVolumes::resolve(archive.filename().native(), folderListing(system.fileOperations, folder));
}

// Opens every part before anything else reads it, and only a regular file: a FIFO would otherwise
// hold the reading thread for good, where no stop reaches it. Fails as the user reads why a part
// could not be opened, or with "not an archive" when the parts' headers name no known format.
ExtractExpected<OpenedParts> openParts(const ExtractServices& system, const fs::path& folder,
                                       ArchiveVolumes volumes, const fs::path& archive) {
    host::ReadableFile firstFile = host::ReadableFile::open(folder / volumes.first);
    if (!firstFile.isOpen())
        return unopened(system.fileTree, firstFile.problem(), volumes.first, archive);
    std::map<std::size_t, host::ReadableFile> otherFiles;
    for (std::size_t i = 0; i < volumes.parts.size(); ++i) {
        if (volumes.parts[i] == volumes.first)
            continue;
        host::ReadableFile part = host::ReadableFile::open(folder / volumes.parts[i]);
        if (part.problem() == host::ReadableFile::Problem::missing)
            return ExtractFailure::missingPart(volumes.parts[i]);
        if (part.problem() == host::ReadableFile::Problem::notAFile)
            return ExtractFailure::notAFile(volumes.parts[i]);
        if (part.problem() == host::ReadableFile::Problem::notPermitted)
            return ExtractFailure::notPermitted(volumes.parts[i]);
        otherFiles.emplace(i, std::move(part));
    }
    auto format = ArchiveFormats::detect(header(firstFile));
    // A split ZIP set is opened through its head, the ".zip", but that is its last volume and
    // starts in the middle of the data: the set's own start is its first numbered volume.
    if (!format && !volumes.isSplit && volumes.parts.size() > 1 && volumes.parts.front() == volumes.first &&
        otherFiles.contains(1)) {
        const auto start = ArchiveFormats::detect(header(otherFiles.at(1)));
        if (start == ArchiveFormat::zip)
            format = start;
    }
    if (!format)
        return ExtractFailure::notAnArchive();
    std::vector<std::string> readable;
    for (const std::string& name : volumes.parts)
        readable.push_back(canonicalOrSelf(system.fileTree, folder / name).native());
    std::string first = canonicalOrSelf(system.fileTree, folder / volumes.first).native();
    return OpenedParts{.folder = folder,
                       .volumes = std::move(volumes),
                       .firstFile = std::move(firstFile),
                       .otherFiles = std::move(otherFiles),
                       .format = *format,
                       .readable = std::move(readable),
                       .first = std::move(first)};
}

// RAR goes to bsdtar where 7-Zip has no handler for it; what bsdtar cannot tell (encryption, which
// it does not refuse, and a set's missing last part) is read from the headers first.
ExtractExpected<Tool> chooseTool(const ExtractServices& system, const OpenedParts& parts,
                                 std::stop_token stop) {
    if ((parts.format != ArchiveFormat::rar && parts.format != ArchiveFormat::rar5) ||
        RarSupport::sevenZipOpensRar(system))
        return Tool{};
    Tool tool{.bsdtar = RarSupport::bsdtarPath(system.childProcesses)};
    if (!tool.bsdtar) {
        system.log.error(host::LogCategory::extract, "neither 7-Zip nor bsdtar here opens RAR archives");
        return ExtractFailure::notAnArchive();
    }
    auto checked = RarSetCheck::check(parts.volumes.parts, parts.opened(), stop);
    if (!checked)
        return checked.failure();
    tool.rarSet = std::move(*checked);
    return tool;
}

// The volume keeps its reserve: an extraction into `target` that would start below it, or whose
// listed contents do not fit above it, fails at once; so does a target that cannot be written.
ExtractExpected<Room> makeRoom(const ExtractServices& system, const OpenedParts& parts, const Tool& tool,
                               fs::path target, const SpaceRule& space, std::stop_token stop) {
    if (!system.fileOperations.isWritableFolder(target))
        return ExtractFailure::cannotWrite();
    Room room{.target = std::move(target)};
    room.volume = system.fileOperations.volumeSpace(room.target);
    const std::optional<host::VolumeSpace>& volume = room.volume;
    room.reserve = volume && space.reserve ? space.reserve(volume->capacity) : 0;
    room.entryReserve = volume && volume->entryCapacity && space.entryReserve
                            ? space.entryReserve(*volume->entryCapacity)
                            : 0;
    if (!volume)
        return room;
    // Whether there is room above the reserve; the log says why not.
    const auto aboveReserve = [&system](std::int64_t available, std::int64_t kept, const char* what) {
        if (available > kept)
            return true;
        system.log.error(host::LogCategory::extract, "not extracting: " + std::to_string(available) + " " +
                                                         what + " free, " + std::to_string(kept) +
                                                         " kept in reserve");
        return false;
    };
    if (!aboveReserve(volume->available, room.reserve, "bytes"))
        return ExtractFailure::noSpace();
    if (volume->availableEntries && !aboveReserve(*volume->availableEntries, room.entryReserve, "entries"))
        return ExtractFailure::noSpace();
    if (tool.throughBsdTar()) {
        if (tool.rarSet.size && !ExtractReserve::fits(*tool.rarSet.size, volume->available, room.reserve))
            return ExtractFailure::noSpace();
        return room;
    }
    auto listed = ensureRoom(system, parts.format, parts.volumes.isSplit, parts.first, parts.firstFile,
                             parts.descriptors(), *volume, room.reserve, room.entryReserve, stop,
                             room.headersFail);
    if (!listed)
        return listed.failure();
    room.listed = std::move(*listed);
    return room;
}

// Makes the staging folder in `target`, after taking away those that killed runs left there.
ExtractExpected<Staging> stage(const ExtractServices& system, const fs::path& target) {
    removeStaleStaging(system.fileOperations, target);
    Staging staging{.path = target / stagingName()};
    if (!system.fileOperations.makeFolder(staging.path))
        return ExtractFailure::cannotWrite();
    staging.inUse = system.fileOperations.lockFolder(staging.path);
    staging.output = canonicalOrSelf(system.fileTree, staging.path).native();
    return staging;
}

// A part removed since it was opened, as the user reads it: nothing can read it by its name.
std::optional<ExtractFailure> removedPart(const ExtractServices& system, const OpenedParts& parts,
                                          const fs::path& archive) {
    const std::vector<const host::ReadableFile*> files = parts.opened();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->isRemoved())
            continue;
        system.log.error(host::LogCategory::extract, "a part was removed while it was extracted");
        if (parts.volumes.parts[i] == archive.filename().native())
            return ExtractFailure::missingFile(parts.volumes.parts[i]);
        return ExtractFailure::missingPart(parts.volumes.parts[i]);
    }
    return std::nullopt;
}

// Runs bsdtar into the staging folder and checks what it wrote against the set's headers. A step
// that could not be done goes to `broken`; a cancelled run is handed back as it is, for the space
// watch to tell whether it stopped it.
ExtractExpected<Ran> runBsdTar(const ExtractServices& system, const Request& request,
                               const OpenedParts& parts, const Tool& tool, const Staging& staging,
                               ReserveWatch& watch, std::optional<std::string>& broken) {
    BsdTarProcess process(system, *tool.bsdtar, BsdTar::extractArguments(staging.output), staging.output);
    auto ran = process.run(parts.opened(), request.progress, request.stop, watch.token());
    if (!ran) {
        if (ran.kind() != ExtractFailure::Kind::cancelled)
            broken = ran.text();
        return ran.failure();
    }
    std::optional<ExtractFailure> failure = std::move(ran->failure);
    if (watch.ranOut())
        return ExtractFailure::noSpace();
    const RarSetCheck::RarSet& rarSet = tool.rarSet;
    // Every header of the set read and held its CRC, yet bsdtar refused one, or called the set
    // solid when no header says so: the set is sound, and of a kind bsdtar does not read
    // (libarchive, for one, reads the archive comment of RAR 1.5 and 2.0 as part of the archive
    // header, and takes a comment for a solid archive).
    const bool headersSound = rarSet.size.has_value();
    if (failure && headersSound &&
        ((failure->kind == ExtractFailure::Kind::damaged && ran->refusedHeader) ||
         (failure->kind == ExtractFailure::Kind::solidRar && !rarSet.solid))) {
        system.log.error(host::LogCategory::extract, "bsdtar refused a RAR set whose headers are all sound");
        failure = rarSet.oldVersion ? ExtractFailure::oldRar() : ExtractFailure::rarFeature();
    }
    // bsdtar's own words are for the log: the user reads Corvella's.
    if (failure && failure->kind == ExtractFailure::Kind::other) {
        system.log.error(host::LogCategory::extract, "bsdtar failed: " + failure->text);
        failure = ExtractFailure::other({});
    }
    if (!failure && rarSet.damaged)
        failure = ExtractFailure::damaged();
    if (!failure || failure->kind == ExtractFailure::Kind::damaged) {
        const auto wrong = RarSetCheck::mismatchedFile(system.fileOperations, system.executor, staging.path,
                                                       rarSet.expected, request.stop);
        if (!wrong)
            return wrong.failure();
        if (*wrong) {
            system.log.error(host::LogCategory::extract,
                             "not placing anything: " + **wrong +
                                 " does not match the size and checksum of its header");
            return ExtractFailure::damaged();
        }
    }
    return Ran{.failure = std::move(failure)};
}

// Runs 7-Zip into the staging folder and takes away the placeholders of the links it refused.
// Failures as for runBsdTar.
ExtractExpected<Ran> runSevenZip(const ExtractServices& system, const Request& request,
                                 const OpenedParts& parts, const Room& room, const Staging& staging,
                                 ReserveWatch& watch, std::optional<std::string>& broken) {
    const auto outcome =
        runHelper(system, parts.format, parts.volumes.isSplit, parts.first, parts.descriptors(),
                  staging.output, request.progress, request.password, request.stop, watch.token());
    if (!outcome) {
        if (outcome.kind() != ExtractFailure::Kind::cancelled)
            broken = outcome.text();
        return outcome.failure();
    }
    if (watch.ranOut())
        return ExtractFailure::noSpace();
    Ran ran{.failure = SevenZip::failure(outcome->status, outcome->errors, parts.readable,
                                         outcome->passwordPrompts > 0)};
    std::optional<ExtractFailure>& failure = ran.failure;
    // 7-Zip takes a 7z whose start header fails its checksum for no archive at all; the checksum
    // read here says it is one, damaged.
    if (failure && failure->kind == ExtractFailure::Kind::notAnArchive && room.headersFail) {
        system.log.error(host::LogCategory::extract, "7-Zip could not open an archive whose headers fail their checksums");
        failure = ExtractFailure::damaged();
    }
    // Nothing written from an archive that lists entries is no success, whatever the status said
    // (a confined 7-Zip whose part could not be shown to it never ran).
    const bool wroteNothing = folderListing(system.fileOperations, staging.path).empty();
    if ((failure && failure->kind != ExtractFailure::Kind::damaged) || wroteNothing) {
        if (auto gone = removedPart(system, parts, request.archive))
            return *gone;
    }
    // An archive's directory counts the entries the extraction leaves out on purpose as well:
    // 7-Zip's listing, which does not, tells whether any of them was to be placed.
    const auto anyToPlace = [&] {
        const auto listed = listedContents(system, parts.format, parts.volumes.isSplit, parts.first,
                                           parts.descriptors(), request.stop);
        return !listed || !*listed || (*listed)->entries > 0;
    };
    if (!failure && wroteNothing && outcome->refusedLinks.empty() && room.listed &&
        room.listed->entries > 0 && anyToPlace()) {
        system.log.error(host::LogCategory::extract,
                         "7-Zip wrote nothing of the " + std::to_string(room.listed->entries) +
                             " entries the archive lists; status " + std::to_string(outcome->status));
        failure = ExtractFailure::damaged();
    }
    if (!failure || failure->kind == ExtractFailure::Kind::damaged) {
        for (const auto& printedPaths : SevenZip::skippedLinks(outcome->refusedLinks)) {
            removePlaceholder(system.fileOperations, system.fileTree, staging.path, printedPaths);
            ++ran.linksLeftOut;
        }
    }
    return ran;
}

// Moves what the staging folder holds beside the archive (see moveOut). Damage that let nothing
// out is a failure, not an empty archive.
ExtractExpected<Result> moveOutOfStaging(const ExtractServices& system, const OpenedParts& parts,
                                         const Room& room, const Staging& staging, const Ran& ran,
                                         std::optional<std::string>& broken) {
    auto item =
        moveOut(system.fileOperations, system.fileTree, staging.path, room.target, parts.volumes.first);
    if (!item) {
        broken = item.text();
        return ExtractFailure::other(item.text());
    }
    if (ran.failure && !*item)
        return *ran.failure;
    std::vector<fs::path> paths;
    for (const std::string& name : parts.volumes.parts)
        paths.push_back(parts.folder / name);
    return Result{std::move(*item), std::move(paths), ran.failure.has_value(), ran.linksLeftOut};
}

} // namespace

ExtractExpected<Result> extract(const ExtractServices& system, const fs::path& archive,
                                const std::optional<fs::path>& into,
                                const SevenZipProcess::Progress& progress,
                                const SevenZipProcess::PasswordSource& password, std::stop_token stop,
                                std::optional<std::vector<std::string>> preferredLanguages,
                                const SpaceRule& space) {
    // Asked beside the checks below rather than after them, where nobody asked it earlier.
    SevenZipProcess::prepareConfinement(system.childProcesses);
    const Request request{archive, progress, password, stop};
    const fs::path folder = archive.parent_path().empty() ? fs::path(".") : archive.parent_path();
    auto parts = openParts(system, folder, resolveParts(system, folder, archive), archive);
    if (!parts)
        return parts.failure();
    auto tool = chooseTool(system, *parts, stop);
    if (!tool)
        return tool.failure();
    auto room = makeRoom(system, *parts, *tool, into.value_or(folder), space, stop);
    if (!room)
        return room.failure();
    auto staging = stage(system, room->target);
    if (!staging)
        return staging.failure();

    ReserveWatch watch(system, *room, space.interval);
    // A step that could not be done (the program not started, a pipe for it not made, the password
    // refused by it, the staging folder not moved out), as the log tells it: the extraction fails
    // with its text.
    std::optional<std::string> broken;
    // Runs the program, tidies what it wrote and places it.
    const auto place = [&]() -> ExtractExpected<Result> {
        auto ran = tool->throughBsdTar()
                       ? runBsdTar(system, request, *parts, *tool, *staging, watch, broken)
                       : runSevenZip(system, request, *parts, *room, *staging, watch, broken);
        if (!ran)
            return ran.failure();
        if (ran->failure && ran->failure->kind != ExtractFailure::Kind::damaged)
            return *ran->failure;
        ran->linksLeftOut += prepare(
            system, staging->path, parts->format, originMarks(system.extendedAttributes, parts->firstPath()),
            preferredLanguages ? *preferredLanguages : userLanguages(),
            Written{.namesDeclaredUnicode = room->listed && room->listed->namesDeclaredUnicode});
        return moveOutOfStaging(system, *parts, *room, *staging, *ran, broken);
    };
    // What cannot be removed of the staging folder is left for the next run to take away.
    const auto cleanUp = [&] { (void)system.fileOperations.removeAll(staging->path); };
    try {
        auto placed = place();
        if (placed)
            return placed;
        if (placed.kind() == ExtractFailure::Kind::cancelled) {
            const bool exhausted = watch.ranOut();
            cleanUp();
            if (exhausted)
                return ExtractFailure::noSpace();
            return placed;
        }
        watch.end();
        cleanUp();
        if (broken)
            system.log.error(host::LogCategory::extract, "extraction failed: " + *broken);
        return placed;
    } catch (const std::exception& other) {
        // Should not happen (no memory; every step answers its failures as values): it still leaves
        // no staging folder behind and fails the extraction with its text.
        watch.end();
        cleanUp();
        system.log.error(host::LogCategory::extract, std::string("extraction failed: ") + other.what());
        return ExtractFailure::other(other.what());
    } catch (...) {
        // Should not happen: a library throwing what is no std::exception.
        watch.end();
        cleanUp();
        system.log.error(host::LogCategory::extract, "extraction failed with an unknown error");
        return ExtractFailure::other({});
    }
}

} // namespace corvella::ArchiveExtractor
