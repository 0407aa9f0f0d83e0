#pragma once

#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "Host/Linux/LinuxFileTree.h"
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

// A tree that exists only as a list of regular files, walked in the given order.
class ScriptedTree final : public FileTree {
public:
    std::vector<std::pair<std::string, std::int64_t>> files;

    bool exists(const fs::path&) const override { return false; }
    bool isSymbolicLink(const fs::path&) const override { return false; }
    std::optional<fs::path> resolved(const fs::path&) const override { return std::nullopt; }
    std::vector<std::string> listNames(const fs::path&) const override { throw std::runtime_error("none"); }
    std::int64_t allocatedSize(const fs::path&) const override { return 0; }
    std::optional<Status> status(const fs::path&) const override { return std::nullopt; }
    bool walk(const fs::path&, const WalkOptions&,
              const std::function<WalkStep(const WalkItem&)>& visit) const override {
        for (const auto& [path, size] : files) {
            Status status;
            status.kind = Kind::regular;
            status.allocatedBytes = size;
            const std::string name = path.substr(path.rfind('/') + 1);
            if (visit(WalkItem{path, name, status}) == WalkStep::stop)
                break;
        }
        return true;
    }
    void moveToTrash(const fs::path&, const std::string&) override { throw std::runtime_error("none"); }
    void removePermanently(const fs::path&, const std::string&) override { throw std::runtime_error("none"); }
    void checkLocation(const fs::path&) const override { throw std::runtime_error("none"); }
    int emptyTrash(const fs::path&) override { throw std::runtime_error("none"); }
    bool isInsideTrash(const fs::path&) const override { return false; }
};

// The real file tree, except that moving one of `refused` to the Trash fails as it does for an item
// in a folder the user may not change (a bundle installed by another user).
class RefusingTree final : public FileTree {
public:
    explicit RefusingTree(FileTree& real) : real_(real) {}
    std::set<std::string> refused;

    bool exists(const fs::path& path) const override { return real_.exists(path); }
    bool isSymbolicLink(const fs::path& path) const override { return real_.isSymbolicLink(path); }
    std::optional<fs::path> resolved(const fs::path& path) const override { return real_.resolved(path); }
    std::vector<std::string> listNames(const fs::path& folder) const override {
        return real_.listNames(folder);
    }
    std::int64_t allocatedSize(const fs::path& path) const override { return real_.allocatedSize(path); }
    std::optional<Status> status(const fs::path& path) const override { return real_.status(path); }
    bool walk(const fs::path& root, const WalkOptions& options,
              const std::function<WalkStep(const WalkItem&)>& visit) const override {
        return real_.walk(root, options, visit);
    }
    void moveToTrash(const fs::path& folder, const std::string& name) override {
        if (refused.contains((folder / name).string()))
            throw std::system_error(EACCES, std::generic_category(), "move " + (folder / name).string());
        real_.moveToTrash(folder, name);
    }
    void removePermanently(const fs::path& folder, const std::string& name) override {
        real_.removePermanently(folder, name);
    }
    void checkLocation(const fs::path& path) const override { real_.checkLocation(path); }
    int emptyTrash(const fs::path& trash) override { return real_.emptyTrash(trash); }
    bool isInsideTrash(const fs::path& path) const override { return real_.isInsideTrash(path); }

private:
    FileTree& real_;
};

// The cleanup models over a temporary home folder; their work off the main thread waits until run.
class CleanupViewModelTest : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    std::string at(const std::string& relative) const { return (home() / relative).string(); }
    fs::path make(const std::string& relative, std::size_t bytes = 4096) {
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
        FileTree& used = tree ? *tree : files;
        ScanRoot::UserFolders userFolders = ScanRoot::foldersOf(home().string());
        if (!downloads.empty())
            userFolders.downloads = downloads;
        JunkTarget::Folders folders{home().string(), at(".cache"), at(".local/share")};
        CleanupViewModel::Services services{
            std::make_shared<JunkCleanerService>(used, folders, std::move(targets)),
            std::make_shared<LargeFileScanner>(used, std::vector<std::string>{at(".local/share/Trash")}),
            std::make_shared<DeveloperToolsCleaner>(commands),
            &used,
            [this] {
                ++fileManagerCalls;
                if (fileManagerEffect)
                    fileManagerEffect();
                return fileManagerAnswer;
            },
            [this](const std::string& path) { revealed.push_back(path); },
            [this](std::function<void()> work) { pending.push_back(std::move(work)); },
            std::move(userFolders),
        };
        services.uninstaller = std::make_shared<AppUninstaller>(
            used, bundles, test::simulatedHost().log, home().string(),
            std::vector<std::string>{(temp.path() / "Applications").string(), at("Applications")},
            std::vector<std::string>{at(".local/share/Trash")});
        services.bundles = &bundles;
        services.chooseApplication = [this](std::function<void(const std::string&)> chosen) {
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
        do {
            while (!pending.empty()) {
                auto work = std::move(pending.front());
                pending.pop_front();
                work();
            }
            simulatedHost().mainQueue.runUntilIdle();
        } while (!pending.empty());
    }

    TemporaryDirectory temp;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
    ScriptedCommands commands;
    std::deque<std::function<void()>> pending;
    int fileManagerCalls = 0;
    bool fileManagerAnswer = true;
    std::function<void()> fileManagerEffect; // what the file manager does to the Trash when asked
    std::vector<std::string> revealed;
    host::SimulatedAppBundles bundles;
    std::optional<std::string> chosenApplication;
    std::map<std::string, AppRemovalWatcher::Removed> removedApps;
};

} // namespace corvella::test
