/*
 * Asks the command-line tools of Xcode and Homebrew what they could delete, and has them delete
 * it, through one shared command runner. The public calls hold the mutex from start to end, so a
 * status read waits for a running cleanup; the private helpers take no lock, since one thread must
 * not lock a std::mutex twice. A command that yields no value counts as failed.
 */
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsCleaner.h"

#include "CorvellaCore/Cleanup/DeveloperCleanup.h"

#include <array>

namespace corvella {

namespace {

constexpr std::array<const char*, 2> brewPaths{"/opt/homebrew/bin/brew", "/usr/local/bin/brew"};
constexpr const char* xcodeSelect = "/usr/bin/xcode-select";
constexpr const char* xcrun = "/usr/bin/xcrun";

// xcode-select ends its answer with a line break, which would otherwise end up inside the paths
// built from it: "/a/b\n" becomes "/a/b". Text of blanks alone becomes empty.
std::string trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

} // namespace

DeveloperToolsCleaner::DeveloperToolsCleaner(host::CommandRunner& runner) : runner_(runner) {}

std::optional<std::string> DeveloperToolsCleaner::run(const std::string& executable,
                                                      std::vector<std::string> arguments, double timeout) {
    return runner_.run(host::CommandRunner::Command{
        executable,
        std::move(arguments),
        timeout,
        {{"HOMEBREW_NO_AUTO_UPDATE", "1"}, {"HOMEBREW_NO_ENV_HINTS", "1"}},
    });
}

std::optional<std::string> DeveloperToolsCleaner::brew() const {
    // The first executable path wins, so with both installed the one under /opt/homebrew is used.
    for (const char* path : brewPaths) {
        if (runner_.isExecutable(path))
            return std::string(path);
    }
    return std::nullopt;
}

bool DeveloperToolsCleaner::hasXcode() {
    const auto folder = run(xcodeSelect, {"-p"}, developerFolderTimeout);
    if (!folder)
        return false;
    const std::string developer = trimmed(*folder);
    if (!runner_.exists(developer + "/usr/bin/simctl"))
        return false; // the command-line tools alone have no simulators
    // An Xcode whose first-launch setup is unfinished counts as absent, so simctl is not asked for
    // a listing.
    return run(developer + "/usr/bin/xcodebuild", {"-checkFirstLaunchStatus"}, firstLaunchTimeout).has_value();
}

DeveloperToolsCleaner::Status DeveloperToolsCleaner::status() {
    std::lock_guard lock(mutex_);
    Status status;
    if (hasXcode()) {
        // A failed listing leaves the count absent, which differs from a count of zero.
        if (const auto listing =
                run(xcrun, {"simctl", "list", "devices", "unavailable", "--json"}, listSimulatorsTimeout))
            status.unavailableSimulators = DeveloperCleanup::unavailableSimulatorCount(*listing);
    }
    if (const auto path = brew()) {
        status.hasHomebrew = true;
        if (const auto dryRun = run(*path, {"cleanup", "--dry-run"}, brewDryRunTimeout))
            status.homebrewReclaimable = DeveloperCleanup::brewReclaimable(*dryRun);
    }
    return status;
}

bool DeveloperToolsCleaner::deleteUnavailableSimulators() {
    std::lock_guard lock(mutex_);
    return run(xcrun, {"simctl", "delete", "unavailable"}, deleteSimulatorsTimeout).has_value();
}

bool DeveloperToolsCleaner::cleanUpHomebrew() {
    std::lock_guard lock(mutex_);
    const auto path = brew();
    return path && run(*path, {"cleanup"}, brewCleanupTimeout).has_value();
}

} // namespace corvella
