/*
 * Builds cleanup models over real files in a temporary home, while the test controls everything
 * around them: the worker lane, the main queue, the clock, the commands, the known app bundles and
 * the file manager. Work that a model posts to the lane collects in a queue, and settle() runs it
 * in turn with the main queue until both are idle. A test lays out files and sets the fixture's
 * fields, makes a model, calls it, may look at the state in between, then settles and checks. The
 * services refer to fixture members, so a model must not outlive its test.
 */
#pragma once

#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "Host/Executor.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "tests/CorvellaApp/Cleanup/ScriptedCommands.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

namespace corvella::test {

namespace fs = std::filesystem;
using host::FileTree;
using PathSet = std::set<std::string>;

// A lane whose work waits in a queue until the test runs it.
class PendingLane final : public host::Lane {
public:
    explicit PendingLane(std::deque<std::function<void()>>& pending) : pending_(pending) {}
    void post(host::Work work, std::stop_token stop) override {
        // The stop token is kept beside the work and handed over when the closure runs, so a stop
        // requested while the work still waits is visible to it.
        pending_.push_back([work = std::move(work), stop = std::move(stop)] { work(stop); });
    }

private:
    std::deque<std::function<void()>>& pending_;
};

// The cleanup models over a temporary home folder; their work off the main thread waits until run.
class CleanupViewModelTest : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    std::string at(const std::string& relative) const { return (home() / relative).string(); }
    fs::path make(const std::string& relative, std::size_t bytes = 4096) {
        // The path is taken relative to the temporary folder, so the "home/" prefix is what puts
        // the file under home().
        return temp.write("home/" + relative, std::string(bytes, 'x'));
    }
    JunkTarget location(const std::string& name, const std::string& relative, bool permanent = false) const {
        return JunkTarget{name, "", at(relative), JunkTarget::Mode::contents, permanent};
    }
    JunkTarget trashLocation() const { return location("Trash", ".local/share/Trash", true); }

    // The cleanup models over the given locations; work off the main thread waits in `pending` until
    // run.
    std::unique_ptr<CleanupViewModel> model(std::vector<JunkTarget> targets, FileTree* tree = nullptr,
                                            const std::string& downloads = {}) {
        return std::make_unique<CleanupViewModel>(services(std::move(targets), tree, downloads));
    }
    // The services such models work with, for a tab's model made on its own.
    CleanupViewModel::Services services(std::vector<JunkTarget> targets, FileTree* tree = nullptr,
                                        const std::string& downloads = {}) {
        // One tree serves the junk service, the large file scanner and the uninstaller alike, so a
        // refusal set up on a tree passed in reaches them all. The tree is only referenced and
        // must outlive the model.
        FileTree& used = tree ? *tree : files;
        ScanRoot::UserFolders userFolders = ScanRoot::foldersOf(home().string());
        if (!downloads.empty())
            userFolders.downloads = downloads;
        JunkTarget::Folders folders{home().string(), at(".cache"), at(".local/share")};
        CleanupViewModel::Services services{
            std::make_shared<JunkCleanerService>(used, simulatedHost().executor, folders, std::move(targets)),
            std::make_shared<LargeFileScanner>(used, std::vector<std::string>{at(".local/share/Trash")}),
            std::make_shared<DeveloperToolsCleaner>(commands),
            &used,
            [this] {
                // The effect runs before the answer is read, so an effect may also change
                // fileManagerAnswer for the same call.
                ++fileManagerCalls;
                if (fileManagerEffect)
                    fileManagerEffect();
                return fileManagerAnswer;
            },
            [this](const std::string& path) { revealed.push_back(path); },
            lane,
            simulatedHost().mainQueue,
            simulatedHost().clock,
            std::move(userFolders),
        };
        // The system-wide folders lie beside home in the temporary directory and the per-user ones
        // inside it, which keeps the machine's own applications out of the results. Flatpak calls
        // go to `commands`, where a test scripts the answers.
        services.uninstaller = std::make_shared<AppUninstaller>(
            used, bundles, test::simulatedHost().log, test::simulatedHost().executor, home().string(),
            AppRemoval::AppFolders{{(temp.path() / "Applications").string(), at("Applications")},
                                   at(".local/share/flatpak/app"),
                                   (temp.path() / "var/lib/flatpak/app").string(),
                                   {at("Applications"), at(".local/bin")},
                                   at(".local/share/applications"),
                                   at(".local/share/icons")},
            std::vector<std::string>{at(".local/share/Trash")},
            std::nullopt, AppUninstaller::FlatpakTool{&commands, "/usr/bin/flatpak", 600});
        services.bundles = &bundles;
        services.chooseApplication = [this](std::function<void(const std::string&)> chosen) {
            // With nothing chosen the callback is not called at all, which is how a cancelled
            // dialog looks to the model.
            if (chosenApplication)
                chosen(*chosenApplication);
        };
        services.removedApp = [this](const std::string& bundleID) -> std::optional<AppRemovalWatcher::Removed> {
            if (const auto found = removedApps.find(bundleID); found != removedApps.end())
                return found->second;
            return std::nullopt;
        };
        return services;
    }
    // Runs the waiting work and what it posts until nothing is left.
    void settle() {
        // The main queue is run at least once even if no lane work waits, and what it posts to the
        // lane starts another round. Work that keeps posting itself would never let this return.
        do {
            while (!pending.empty()) {
                // Taken out of the queue before it runs, because the work may itself post to the
                // same queue.
                auto work = std::move(pending.front());
                pending.pop_front();
                work();
            }
            simulatedHost().mainQueue.runUntilIdle();
        } while (!pending.empty());
    }

    // Declaration order matters here: dataHome reads temp.path() and lane refers to pending, so
    // both must come after what they use.
    TemporaryDirectory temp;
    // The home trash lies in the Trash folder under XDG_DATA_HOME, so this makes it the same
    // folder that at(".local/share/Trash") names.
    ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
    ScriptedCommands commands;
    std::deque<std::function<void()>> pending;
    PendingLane lane{pending};
    int fileManagerCalls = 0;
    bool fileManagerAnswer = true;
    std::function<void()> fileManagerEffect; // what the file manager does to the Trash when asked
    std::vector<std::string> revealed;
    host::SimulatedAppBundles bundles;
    std::optional<std::string> chosenApplication;
    std::map<std::string, AppRemovalWatcher::Removed> removedApps;
};

} // namespace corvella::test
