#include "CorvellaApp/Cleanup/JunkCleanerService.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace corvella {

namespace {

bool isGone(const std::system_error& error) {
    return error.code() == std::errc::no_such_file_or_directory;
}

} // namespace

JunkCleanerService::JunkCleanerService(host::FileTree& files, JunkTarget::Folders folders,
                                       std::optional<std::vector<JunkTarget>> overrideTargets,
                                       Discard discard)
    : files_(files), folders_(std::move(folders)), overrideTargets_(std::move(overrideTargets)),
      discard_(std::move(discard)) {
    if (!discard_) {
        discard_ = [&files](const std::filesystem::path& folder, const std::string& name) {
            files.moveToTrash(folder, name);
        };
    }
}

std::vector<JunkTarget> JunkCleanerService::targets() {
    std::lock_guard lock(targetsMutex_);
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
    std::vector<std::jthread> workers;
    for (const JunkTarget& target : targets()) {
        workers.emplace_back([this, &deliver, &onMeasured, path = target.path] {
            const Measurement measured{path, directorySize(path)};
            std::lock_guard lock(deliver);
            onMeasured(measured);
        });
    }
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
        try {
            const RemovalOutcome outcome = remove(target, known == knownSizes.end() ? 0 : known->second);
            result.freedBytes += outcome.freedBytes;
            if (outcome.isPartial)
                result.skipped.push_back(target.name);
        } catch (const std::exception&) {
            result.skipped.push_back(target.name);
        }
    }
    return result;
}

bool JunkCleanerService::destroysFor(const JunkTarget& target) const {
    if (!target.deletesPermanently || target.path != trashPath())
        return false;
    // Not only the last step: the whole way to the Trash must be the one expected. A Trash reached
    // through a link elsewhere is neither destroyed nor moved into itself.
    const std::optional<std::filesystem::path> real = files_.resolved(target.path);
    if (!real || real->string() != target.path)
        throw std::runtime_error("the Trash is not where it is expected: " + target.path);
    return true;
}

JunkCleanerService::RemovalOutcome JunkCleanerService::remove(const JunkTarget& target,
                                                              std::int64_t knownSize) {
    if (isRelocated(target.path))
        throw std::runtime_error("the location is a symbolic link: " + target.path);
    const bool destroys = destroysFor(target);
    const std::filesystem::path path(target.path);

    if (target.mode == JunkTarget::Mode::item) {
        if (destroys)
            files_.removePermanently(path.parent_path(), path.filename().string());
        else
            discard_(path.parent_path(), path.filename().string());
        return {knownSize, false};
    }

    int failures = 0;
    if (destroys) {
        failures = emptyTrash(path);
    } else {
        for (const std::string& name : files_.listNames(path)) {
            // A child another cleaner removed meanwhile counts as not cleared too: this clean
            // cannot tell where it went.
            try {
                discard_(path, name);
            } catch (const std::exception&) {
                ++failures;
            }
        }
    }
    if (failures == 0)
        return {knownSize, false};
    return {std::max<std::int64_t>(knownSize - directorySize(target.path), 0), true};
}

int JunkCleanerService::emptyTrash(const std::filesystem::path& trash) {
    files_.listNames(trash); // the Trash itself must be readable
    int failures = 0;
    const auto remove = [&](const std::filesystem::path& folder, const std::string& name) {
        try {
            files_.removePermanently(folder, name);
            return true;
        } catch (const std::exception&) {
            ++failures;
            return false;
        }
    };
    const auto listed = [&](const std::filesystem::path& folder) -> std::vector<std::string> {
        try {
            return files_.listNames(folder);
        } catch (const std::system_error& error) {
            if (!isGone(error))
                ++failures;
            return {};
        }
    };
    for (const std::string& name : listed(trash / "files")) {
        if (remove(trash / "files", name) && files_.exists(trash / "info"))
            remove(trash / "info", name + ".trashinfo");
    }
    for (const std::string& name : listed(trash / "expunged"))
        remove(trash / "expunged", name);
    return failures;
}

std::int64_t JunkCleanerService::directorySize(const std::string& path) const {
    return files_.allocatedSize(path);
}

bool JunkCleanerService::trashIsReadable() const {
    try {
        files_.listNames(trashPath() + "/files");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool JunkCleanerService::isRelocated(const std::string& path) const {
    return files_.isSymbolicLink(path);
}

} // namespace corvella
