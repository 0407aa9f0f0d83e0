/*
 * Measures the junk locations and clears the chosen ones, by default into the Trash. Measuring a
 * folder stores its identity, and cleaning later compares the opened folder with it, so a folder
 * swapped in between is refused. Removal then works through the opened folder and rechecks as it
 * goes that the path still leads there. Three mutexes separate the work: one for the cached target
 * list, one for the stored identities, which parallel measurements write, and one that lets a
 * single clean run at a time.
 */
#include "CorvellaApp/Cleanup/Junk/JunkCleanerService.h"

#include "Host/Executor.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace corvella {

namespace {

bool isGone(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory;
}

// The way to the location passes a symbolic link or enters another file system.
bool isRefusedWay(const std::error_code& error) {
    return error == std::errc::too_many_symbolic_link_levels || error == std::errc::cross_device_link;
}

} // namespace

JunkCleanerService::JunkCleanerService(host::FileTree& files, host::Executor& executor,
                                       JunkTarget::Folders folders,
                                       std::optional<std::vector<JunkTarget>> overrideTargets,
                                       Discard discard)
    : files_(files), executor_(executor), folders_(std::move(folders)), overrideTargets_(std::move(overrideTargets)),
      discard_(std::move(discard)) {
    if (!discard_) {
        discard_ = [](host::FileTree::OpenedFolder& folder, const std::string& name) {
            return folder.moveToTrash(name);
        };
    }
}

std::vector<JunkTarget> JunkCleanerService::targets() {
    std::lock_guard lock(targetsMutex_);
    // The list is built on the first call and kept, so a location that appears later is not picked
    // up. Override targets are taken as given, without the check that they exist.
    if (!targets_) {
        if (overrideTargets_) {
            targets_ = *overrideTargets_;
        } else {
            targets_.emplace();
            for (JunkTarget& target : JunkTarget::defaults(folders_)) {
                if (files_.exists(target.path))
                    targets_->push_back(std::move(target));
            }
        }
    }
    return *targets_;
}

void JunkCleanerService::measureAll(const std::function<void(const Measurement&)>& onMeasured) {
    std::mutex deliver;
    const std::vector<JunkTarget> all = targets();
    host::forEachIndex(
        executor_, all.size(),
        [&](std::size_t i) {
            // Sizes are taken outside the lock, so they can run in parallel; the callback runs
            // under it, one result at a time, in the order they finish.
            const Measurement measured{all[i].path, directorySize(all[i].path)};
            std::lock_guard lock(deliver);
            onMeasured(measured);
        },
        all.size());
}

JunkCleanerService::CleanResult
JunkCleanerService::clean(const std::set<std::string>& paths,
                          const std::map<std::string, std::int64_t>& knownSizes) {
    std::vector<JunkTarget> chosen;
    for (const JunkTarget& target : targets()) {
        if (paths.contains(target.path))
            chosen.push_back(target);
    }
    std::lock_guard lock(cleanMutex_);
    CleanResult result;
    for (const JunkTarget& target : JunkTarget::withoutNested(chosen)) {
        const auto known = knownSizes.find(target.path);
        // Without a measured size the freed amount counts as 0, though the location is still
        // cleared.
        const auto outcome = remove(target, known == knownSizes.end() ? 0 : known->second);
        if (!outcome) {
            result.skipped.push_back(target.name);
            if (isRefusedWay(outcome.kind()))
                result.refusedWays[target.name] = outcome.kind();
            continue;
        }
        result.freedBytes += outcome->freedBytes;
        // A partly cleared target counts in both places: its freed bytes are added and its name is
        // listed as skipped.
        if (outcome->isPartial)
            result.skipped.push_back(target.name);
        if (isRefusedWay(outcome->leftWhole))
            result.refusedWays[target.name] = outcome->leftWhole;
    }
    return result;
}

bool JunkCleanerService::destroysFor(const JunkTarget& target) const {
    // The flag alone is not enough: a target marked for permanent deletion anywhere but at the
    // Trash path goes through discard_.
    return target.deletesPermanently && target.path == trashPath();
}

Expected<JunkCleanerService::RemovalOutcome, std::error_code>
JunkCleanerService::remove(const JunkTarget& target, std::int64_t knownSize) {
    using Reach = host::FileTree::Reach;
    if (isRelocated(target.path))
        return host::fileFailure(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                                 "the location is a symbolic link: " + target.path);
    const bool destroys = destroysFor(target);
    const std::filesystem::path path(target.path);

    if (target.mode == JunkTarget::Mode::item) {
        // Not only the last step: the whole way from the home folder must pass no link and no mount.
        if (auto reached = files_.checkLocation(target.path); !reached)
            return reached.failure();
        // The item is removed by name through its opened parent, so the full path is not walked
        // again.
        const auto parent = files_.openFolder(path.parent_path(), Reach::location);
        if (!parent)
            return parent.failure();
        const auto removed = destroys ? (*parent)->removePermanently(path.filename().string())
                                      : discard_(**parent, path.filename().string());
        if (!removed)
            return removed.failure();
        return RemovalOutcome{knownSize, false, {}};
    }

    // The check: the location opened once, from the home folder through no link and no mount, and
    // found to be the folder that was measured. Everything below works on it through what this
    // opened, never through the path again.
    const auto opened = files_.openFolder(target.path, Reach::location);
    if (!opened)
        return opened.failure();
    host::FileTree::OpenedFolder& folder = **opened;
    std::optional<host::FileTree::FolderIdentity> measured;
    {
        std::lock_guard lock(checkedMutex_);
        if (const auto found = checked_.find(target.path); found != checked_.end())
            measured = found->second;
    }
    // A folder that was not measured has no stored identity and is not compared.
    if (measured) {
        const auto same = host::checkSameFolder(*measured, folder.identity(), target.path,
                                                "the location is no longer the folder measured: ",
                                                "the location is no longer the folder measured: ");
        if (!same)
            return same.failure();
    }

    // Before each item: a folder mounted over the location (or over the way to it), or another
    // folder put in its place, means the path no longer names what was checked; what is left stays.
    std::error_code leftWhole;
    const auto stillThere = [&] {
        const auto still = folder.checkStillAtPath();
        // The error is kept as well as the answer, since leftWhole later tells an interrupted
        // clean from one with failed items.
        if (!still)
            leftWhole = still.kind();
        return still.ok();
    };
    int failures = 0;
    if (destroys) {
        failures = folder.emptyAsTrash(stillThere);
    } else {
        const auto names = folder.listNames();
        if (!names)
            return names.failure();
        // One failed item does not end the loop; a failed check of the location does.
        for (const std::string& name : *names) {
            if (!stillThere())
                break;
            // A child another cleaner removed meanwhile counts as not cleared too: this clean
            // cannot tell where it went.
            if (!discard_(folder, name))
                ++failures;
        }
    }
    if (failures == 0 && !leftWhole)
        return RemovalOutcome{knownSize, false, {}};
    // What is still there is measured again and taken off: 500 known and 120 left gives 380 freed.
    // A folder that grew meanwhile, say to 650, would give -150, so the result stops at 0.
    return RemovalOutcome{std::max<std::int64_t>(knownSize - folder.allocatedSize(), 0), true, leftWhole};
}

std::int64_t JunkCleanerService::directorySize(const std::string& path) const {
    const auto folder = files_.openFolder(path, host::FileTree::Reach::location);
    if (folder) {
        {
            // The lock covers the map alone; the slow size walk comes after it, so parallel
            // measurements do not wait for each other.
            std::lock_guard lock(checkedMutex_);
            checked_[path] = (*folder)->identity();
        }
        return (*folder)->allocatedSize();
    }
    {
        std::lock_guard lock(checkedMutex_);
        // A location that no longer opens as a folder drops its old identity, or a later clean
        // would compare against a stale one.
        checked_.erase(path);
    }
    // Other failures, such as a missing folder or a refused way, count as 0 bytes.
    if (folder.kind() != std::errc::not_a_directory)
        return 0;
    // A location that is one file.
    if (!files_.checkLocation(path))
        return 0;
    return files_.allocatedSize(path);
}

bool JunkCleanerService::trashIsReadable() const {
    if (const auto reached = files_.checkLocation(trashPath()); !reached)
        return isRefusedWay(reached.kind());
    if (const auto listed = files_.listNames(trashPath() + "/files"); !listed)
        return isRefusedWay(listed.kind());
    return true;
}

bool JunkCleanerService::trashIsEmpty() const {
    // A Trash that does not exist counts as empty, but one that cannot be read for another reason
    // does not, so a failed read is not taken for success.
    if (const auto reached = files_.checkLocation(trashPath()); !reached)
        return isGone(reached.kind());
    const auto listed = files_.listNames(trashPath() + "/files");
    if (!listed)
        return isGone(listed.kind());
    return listed->empty();
}

bool JunkCleanerService::isRelocated(const std::string& path) const {
    return files_.isSymbolicLink(path);
}

} // namespace corvella
