/*
 * Lists junk locations, measures them and clears the chosen ones, by moving their contents to the
 * Trash or, for the Trash itself, by destroying them. Measuring also records which folder was
 * found at each path, and a later clean refuses a path that now holds another one, so a
 * measurement should come before the clean. Separate mutexes guard the cached list, those records
 * and the clean itself, so measuring can go on while a clean runs. A failure at one location is
 * noted in the result and does not stop the others.
 */
#include "CorvellaApp/Cleanup/JunkCleanerService.h"

#include "Host/Host.h"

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

JunkCleanerService::JunkCleanerService(host::FileTree& files, JunkTarget::Folders folders,
                                       std::optional<std::vector<JunkTarget>> overrideTargets,
                                       Discard discard)
    : files_(files), folders_(std::move(folders)), overrideTargets_(std::move(overrideTargets)),
      discard_(std::move(discard)) {
    // A caller may supply its own way to discard an item; an empty function stands for the move to
    // the Trash.
    if (!discard_) {
        discard_ = [](host::FileTree::OpenedFolder& folder, const std::string& name) { folder.moveToTrash(name); };
    }
}

std::vector<JunkTarget> JunkCleanerService::targets() {
    std::lock_guard lock(targetsMutex_);
    // The list is built on the first call and then kept, so a location created later does not
    // appear. Override targets are taken as given, without the test for existence. Callers get a
    // copy, which they can use without the lock.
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

// Reports each location as soon as its size is known, so the order is that of completion, not of
// the list. The callback runs inside the measuring task, and the local mutex lets in one call at a
// time.
void JunkCleanerService::measureAll(const std::function<void(const Measurement&)>& onMeasured) {
    std::mutex deliver;
    const std::vector<JunkTarget> all = targets();
    host::forEachIndex(
        host::current().executor, all.size(),
        [&](std::size_t i) {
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
    // Going through the service's own list, not through `paths`, is what makes an unknown path
    // have no effect.
    for (const JunkTarget& target : targets()) {
        if (paths.contains(target.path))
            chosen.push_back(target);
    }
    // Held to the end, so that two cleans never work on the same folders at once.
    std::lock_guard lock(cleanMutex_);
    CleanResult result;
    for (const JunkTarget& target : JunkTarget::withoutNested(chosen)) {
        const auto known = knownSizes.find(target.path);
        try {
            // A location without a known size is still cleaned but adds 0 to the freed total.
            const RemovalOutcome outcome = remove(target, known == knownSizes.end() ? 0 : known->second);
            result.freedBytes += outcome.freedBytes;
            if (outcome.isPartial)
                result.skipped.push_back(target.name);
            // A location can be partly cleared and then refused, for instance when a disk is
            // mounted over it midway. It is then in both `skipped` and `refusedWays`.
            if (isRefusedWay(outcome.leftWhole))
                result.refusedWays[target.name] = outcome.leftWhole;
        } catch (const std::system_error& error) {
            result.skipped.push_back(target.name);
            if (isRefusedWay(error.code()))
                result.refusedWays[target.name] = error.code();
        } catch (const std::exception&) {
            result.skipped.push_back(target.name);
        }
    }
    return result;
}

// Both conditions are needed: a target marked for permanent deletion at any path other than the
// Trash's still goes through `discard_`.
bool JunkCleanerService::destroysFor(const JunkTarget& target) const {
    return target.deletesPermanently && target.path == trashPath();
}

// Clears one location and tells how much that freed. It throws when the location is refused before
// anything was touched; trouble met while working through a folder's items is returned as a
// partial outcome instead.
JunkCleanerService::RemovalOutcome JunkCleanerService::remove(const JunkTarget& target,
                                                              std::int64_t knownSize) {
    using Reach = host::FileTree::Reach;
    if (isRelocated(target.path))
        throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                                "the location is a symbolic link: " + target.path);
    const bool destroys = destroysFor(target);
    const std::filesystem::path path(target.path);

    // An item is removed as a whole, by its name within its opened parent; a folder, further down,
    // loses its contents and stays itself.
    if (target.mode == JunkTarget::Mode::item) {
        // Not only the last step: the whole way from the home folder must pass no link and no mount.
        files_.checkLocation(target.path);
        const auto parent = files_.openFolder(path.parent_path(), Reach::location);
        if (destroys)
            parent->removePermanently(path.filename().string());
        else
            discard_(*parent, path.filename().string());
        return {knownSize, false, {}};
    }

    // The check: the location opened once, from the home folder through no link and no mount, and
    // found to be the folder that was measured. Everything below works on it through what this
    // opened, never through the path again.
    const auto folder = files_.openFolder(target.path, Reach::location);
    std::optional<host::FileTree::FolderIdentity> measured;
    {
        std::lock_guard lock(checkedMutex_);
        if (const auto found = checked_.find(target.path); found != checked_.end())
            measured = found->second;
    }
    // Without a recorded measurement there is nothing to compare with, and the clean goes on with
    // the folder just opened.
    if (measured)
        host::checkSameFolder(*measured, folder->identity(), target.path,
                              "the location is no longer the folder measured: ",
                              "the location is no longer the folder measured: ");

    // Before each item: a folder mounted over the location (or over the way to it), or another
    // folder put in its place, means the path no longer names what was checked; what is left stays.
    std::error_code leftWhole;
    // Returns false instead of throwing, so the loops can stop in an orderly way, and keeps the
    // reason in `leftWhole` for the outcome.
    const auto stillThere = [&] {
        try {
            folder->checkStillAtPath();
            return true;
        } catch (const std::system_error& error) {
            leftWhole = error.code();
            return false;
        }
    };
    int failures = 0;
    if (destroys) {
        failures = folder->emptyAsTrash(stillThere);
    } else {
        for (const std::string& name : folder->listNames()) {
            if (!stillThere())
                break;
            // A child another cleaner removed meanwhile counts as not cleared too: this clean
            // cannot tell where it went.
            try {
                discard_(*folder, name);
            } catch (const std::exception&) {
                ++failures;
            }
        }
    }
    if (failures == 0 && !leftWhole)
        return {knownSize, false, {}};
    // The rest is measured again to find what was freed: 1000 bytes known and 300 left give 700. A
    // folder that grew to 1200 meanwhile would give -200, which is raised to 0.
    return {std::max<std::int64_t>(knownSize - folder->allocatedSize(), 0), true, leftWhole};
}

// Also leaves the record that remove() compares with: success stores the folder's identity,
// failure erases an older one. A location that cannot be measured counts as 0 bytes.
std::int64_t JunkCleanerService::directorySize(const std::string& path) const {
    try {
        const auto folder = files_.openFolder(path, host::FileTree::Reach::location);
        {
            std::lock_guard lock(checkedMutex_);
            checked_[path] = folder->identity();
        }
        return folder->allocatedSize();
    } catch (const std::system_error& error) {
        {
            std::lock_guard lock(checkedMutex_);
            checked_.erase(path);
        }
        // "Not a directory" is the one error that leads on to the single-file case below.
        if (error.code() != std::errc::not_a_directory)
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    // A location that is one file.
    try {
        files_.checkLocation(path);
    } catch (const std::exception&) {
        return 0;
    }
    return files_.allocatedSize(path);
}

bool JunkCleanerService::trashIsReadable() const {
    try {
        files_.checkLocation(trashPath());
        files_.listNames(trashPath() + "/files");
        return true;
    } catch (const std::system_error& error) {
        // A way refused for a link or a mount still answers true; a missing Trash or a denied read
        // answers false.
        return isRefusedWay(error.code());
    } catch (const std::exception&) {
        return false;
    }
}

bool JunkCleanerService::trashIsEmpty() const {
    try {
        files_.checkLocation(trashPath());
        return files_.listNames(trashPath() + "/files").empty();
    } catch (const std::system_error& error) {
        // A Trash that does not exist holds nothing and counts as empty. After any other error its
        // contents are unknown, so the answer is false.
        return isGone(error.code());
    } catch (const std::exception&) {
        return false;
    }
}

bool JunkCleanerService::isRelocated(const std::string& path) const {
    return files_.isSymbolicLink(path);
}

} // namespace corvella
