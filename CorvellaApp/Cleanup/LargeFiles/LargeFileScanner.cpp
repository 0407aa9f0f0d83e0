/*
 * Searches for large files in a whole tree or for old items directly in one folder, and moves
 * chosen finds to the Trash. Both searches produce entries that carry, beside path and size, the
 * inode and a date. moveToTrash() compares these with the disk again just before each move, since
 * time passes between search and choice. The date means different things in the two searches, so
 * the caller has to pass the Freshness that fits the search the entries came from.
 */
#include "CorvellaApp/Cleanup/LargeFiles/LargeFileScanner.h"

#include "CorvellaApp/Cleanup/TrashFailureText.h"
#include "CorvellaCore/Cleanup/OldDownloads.h"
#include "CorvellaCore/Cleanup/ScanRoot.h"
#include "CorvellaCore/Cleanup/TrashFolders.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace corvella {

namespace {

// Compared without regard to case. The number in the type has to follow the list: a larger one
// would leave empty entries at the end, which match a name ending in a dot.
constexpr std::array<std::string_view, 13> packageExtensions{
    "app", "bundle", "framework", "plugin",    "kext",        "appex",         "xpc",
    "pkg", "mpkg",   "rtfd",      "xcodeproj", "xcworkspace", "photoslibrary",
};

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// bytes outside ASCII.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives "". Loops that climb with
// this have to stop at both "/" and "", because "/" is its own parent.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

LargeFileScanner::LargeFileScanner(host::FileTree& files, std::vector<std::string> trashFolders)
    : files_(files), trashFolders_(std::move(trashFolders)) {}

std::string LargeFileScanner::couldNotOpenText() {
    return QCoreApplication::translate("corvella::LargeFileScanner", "Could not open that folder.")
        .toStdString();
}

bool LargeFileScanner::hasPackageExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot in front marks a hidden name, so ".app" has no extension. The last dot decides:
    // "Tool.APP" is a package name, "Tool.app.zip" is not.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    return std::any_of(packageExtensions.begin(), packageExtensions.end(),
                       [&](std::string_view known) { return equalsIgnoringCase(known, extension); });
}

LargeFileScanner::Outcome
LargeFileScanner::scan(const std::string& root, std::int64_t minimumBytes, bool includeHidden, std::stop_token stop,
                       const std::function<void(const Progress&)>& onProgress) const {
    Outcome outcome;
    using Step = host::FileTree::WalkStep;
    using Kind = host::FileTree::Kind;
    // The Trash as configured and where it really is: the walk meets it under either name.
    std::vector<std::string> trashes = trashFolders_;
    // A Trash that cannot be resolved keeps its configured name in the list.
    for (const std::string& trash : trashFolders_) {
        if (const auto real = files_.resolved(trash))
            trashes.push_back(real->string());
    }
    const auto walked = files_.walk(root, {}, [&](const host::FileTree::WalkItem& item) {
        if (stop.stop_requested())
            return Step::stop;
        // What lies in a trash is the Trash's own: moving it again would orphan its record.
        if (ScanRoot::isExcluded(item.path) || TrashFolders::isInsideTrash(item.path, trashes))
            return Step::skipDescendants;
        // Skipping the descendants as well keeps visible files inside a hidden folder out of the
        // search.
        if (!includeHidden && item.name.starts_with('.'))
            return Step::skipDescendants;
        // Links are passed over before the count, so they show up neither in the progress nor
        // among the finds.
        if (item.status.kind == Kind::symbolicLink)
            return Step::next;
        // Folders are counted too, although just regular files can become finds.
        ++outcome.scannedFiles;
        if (item.status.kind == Kind::regular && item.status.allocatedBytes >= minimumBytes) {
            outcome.entries.push_back(LargeFileEntry{item.path, item.status.allocatedBytes,
                                                     Date{item.status.modified}, item.status.inode});
            outcome.matchedBytes += item.status.allocatedBytes;
        }
        // With an interval of 4000, a walk of 9000 counted items reports twice, at 4000 and at
        // 8000.
        if (outcome.scannedFiles % progressInterval == 0 && onProgress)
            onProgress(Progress{outcome.scannedFiles, parentOf(item.path)});
        // Tested after the count, so the package folder itself is counted and nothing inside it
        // is.
        if (item.status.kind == Kind::directory && hasPackageExtension(item.name))
            return Step::skipDescendants;
        return Step::next;
    });
    if (!walked)
        return Outcome{{}, 0, 0, couldNotOpenText()};
    // The sort has to come before the cut, or the cap would keep the first 500 met and not the
    // largest. Files of equal size stay in the order of the walk.
    std::stable_sort(
        outcome.entries.begin(), outcome.entries.end(),
        [](const LargeFileEntry& a, const LargeFileEntry& b) { return a.sizeBytes > b.sizeBytes; });
    if (outcome.entries.size() > maximumEntries)
        outcome.entries.resize(maximumEntries);
    return outcome;
}

// Climbs from the parent towards the root. For "/Apps/Tool.app/Contents/x" it tests "Contents",
// then "Tool.app", and answers true there. The disk is asked just for folders whose name fits.
bool LargeFileScanner::isInsidePackage(const std::string& path) const {
    std::string folder = parentOf(path);
    while (!folder.empty() && folder != "/") {
        const std::size_t slash = folder.rfind('/');
        // In a relative path's first folder there is no slash; npos + 1 wraps to 0, so the whole
        // text is taken as the name.
        const std::string_view name = std::string_view(folder).substr(slash + 1);
        if (hasPackageExtension(name)) {
            const auto status = files_.status(folder);
            if (status && status->kind == host::FileTree::Kind::directory)
                return true;
        }
        folder = parentOf(folder);
    }
    return false;
}

LargeFileScanner::Outcome LargeFileScanner::oldItems(const std::string& folder, int days,
                                                    const std::function<Date()>& now) const {
    // The folder is opened once: what is listed is what lies in it, and each entry remembers which
    // folder that was, so that a move later finds the same one or refuses.
    const auto opened = files_.openFolder(folder, host::FileTree::Reach::item);
    if (!opened)
        return Outcome{{}, 0, 0, couldNotOpenText()};
    const auto names = (*opened)->listNames();
    if (!names)
        return Outcome{{}, 0, 0, couldNotOpenText()};
    const host::FileTree::FolderIdentity searched = (*opened)->identity();
    Outcome outcome;
    for (const std::string& name : *names) {
        if (name.starts_with('.'))
            continue;
        ++outcome.scannedFiles;
        const std::string path = folder + "/" + name;
        const auto status = (*opened)->status(name);
        // A child that vanished after the listing, or whose status cannot be read, stays counted
        // but is not offered.
        if (!status)
            continue;
        // A status-change date of 0 means the file system keeps none.
        std::optional<double> added = status->changed != 0 ? std::optional<double>(status->changed) : status->created;
        // Checked before the folder is walked, so a recently arrived folder costs no walk.
        if (!added || !OldDownloads::isOld(Date{*added}, days, now()))
            continue;
        std::int64_t bytes = status->allocatedBytes;
        if (status->kind == host::FileTree::Kind::directory) {
            const FolderSummary summary = folderSummary(path);
            // A folder that arrived long ago but holds a recently changed item is still in use and
            // is left out. One with nothing dated inside is judged by its own arrival alone.
            if (summary.newest && !OldDownloads::isOld(*summary.newest, days, now()))
                continue;
            bytes = summary.bytes;
        } else if (status->kind != host::FileTree::Kind::regular) {
            bytes = 0;
        }
        // `modified` holds the arrival date here, so these entries have to be moved with
        // Freshness::arrival. The last two values let moveToTrash() recognize the folder that was
        // searched.
        outcome.entries.push_back(LargeFileEntry{path, bytes, Date{*added}, status->inode,
                                                 status->kind == host::FileTree::Kind::symbolicLink,
                                                 searched.mount, searched.inode});
    }
    std::stable_sort(outcome.entries.begin(), outcome.entries.end(),
                     [](const LargeFileEntry& a, const LargeFileEntry& b) { return a.modified < b.modified; });
    for (const LargeFileEntry& entry : outcome.entries)
        outcome.matchedBytes += entry.sizeBytes;
    return outcome;
}

// Unlike scan(), this goes into packages and hidden folders, because the whole folder would be
// moved. Folder dates count towards `newest`, but just regular files add to the size.
LargeFileScanner::FolderSummary LargeFileScanner::folderSummary(const std::string& folder) const {
    FolderSummary summary;
    // A folder that cannot be opened has nothing to count.
    (void)files_.walk(folder, host::FileTree::WalkOptions{true}, [&](const host::FileTree::WalkItem& item) {
        if (item.status.kind == host::FileTree::Kind::symbolicLink)
            return host::FileTree::WalkStep::next;
        const Date changed{item.status.modified};
        if (!summary.newest || changed > *summary.newest)
            summary.newest = changed;
        if (item.status.kind == host::FileTree::Kind::regular)
            summary.bytes += item.status.allocatedBytes;
        return host::FileTree::WalkStep::next;
    });
    return summary;
}

bool LargeFileScanner::isUnchanged(const LargeFileEntry& entry, const std::optional<host::FileTree::Status>& status,
                                   Freshness freshness) {
    // A link found as a link is still that link; nothing else may have become one meanwhile.
    if (!status || (status->kind == host::FileTree::Kind::symbolicLink) != entry.isSymbolicLink)
        return false;
    // An inode of 0 in the entry means none was recorded, and the comparison is left out.
    if (entry.inode != 0 && status->inode != entry.inode)
        return false;
    // oldItems() stored either the status-change date or the birth date without noting which, so a
    // match with either one is accepted.
    if (freshness == Freshness::arrival)
        return status->changed == entry.modified.secondsSince1970 ||
               status->created == entry.modified.secondsSince1970;
    // Anything but a regular file has passed once link state and inode fit. A regular file must
    // also have its old size and date, so one written to since the search is refused.
    return status->kind != host::FileTree::Kind::regular ||
           (status->allocatedBytes == entry.sizeBytes && status->modified == entry.modified.secondsSince1970);
}

// Works through the entries one by one; a refusal adds a name to `failedNames` and goes on with
// the next. Where the cause is known, the name is worded together with it.
LargeFileScanner::TrashResult LargeFileScanner::moveToTrash(const std::vector<LargeFileEntry>& entries,
                                                            Freshness freshness) {
    TrashResult result;
    // Each folder is opened once; every entry in it is looked at and moved through what was opened,
    // so the item moved is the one looked at, and it goes to the trash of the disk it lies on.
    std::map<std::string, std::unique_ptr<host::FileTree::OpenedFolder>> folders;
    for (const LargeFileEntry& entry : entries) {
        const std::filesystem::path path(entry.path);
        const std::string name = path.filename().string();
        if (isInsidePackage(entry.path)) {
            result.failedNames.push_back(entry.name());
            continue;
        }
        // A folder that failed to open leaves its slot empty, so the next entry from it tries to
        // open it again.
        auto& folder = folders[path.parent_path().string()];
        if (!folder) {
            auto opened = files_.openFolder(path.parent_path(), host::FileTree::Reach::item);
            if (!opened) {
                result.failedNames.push_back(TrashFailureText::named(entry.name(), opened.kind()));
                continue;
            }
            folder = std::move(*opened);
        }
        // Another folder at that path since the search (one mounted over it, or put in its
        // place): what it holds under the same names is not what was found.
        const auto same =
            host::checkSameFolder({entry.folderMount, entry.folderInode}, folder->identity(), entry.path,
                                  "another file system over ", "another folder holds ");
        if (!same) {
            result.failedNames.push_back(TrashFailureText::named(entry.name(), same.kind()));
            continue;
        }
        if (!isUnchanged(entry, folder->status(name), freshness)) {
            result.failedNames.push_back(entry.name());
            continue;
        }
        if (const auto moved = folder->moveToTrash(name); !moved) {
            result.failedNames.push_back(TrashFailureText::named(entry.name(), moved.kind()));
            continue;
        }
        // Adds the size found by the search, not a new measurement.
        result.freedBytes += entry.sizeBytes;
        result.trashedPaths.insert(entry.path);
    }
    return result;
}

} // namespace corvella
