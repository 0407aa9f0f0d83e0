#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "CorvellaApp/Cleanup/FileManagerTrash.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxAppBundles.h"
#include "Host/Linux/LinuxCommandRunner.h"
#include "Host/Linux/LinuxFileTree.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <cstdlib>
#include <string_view>

namespace corvella {

namespace {

std::string userFolder(const host::Paths& paths, host::UserFolder folder, const std::string& fallback) {
    const auto path = paths.userFolder(folder);
    return path ? path->string() : fallback;
}

// The first executable `name` of the folders on PATH.
std::optional<std::string> programOnPath(const host::CommandRunner& commands, const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue;
        auto candidate = std::string(folder) + "/" + name;
        if (commands.isExecutable(candidate))
            return candidate;
    }
    return std::nullopt;
}

// The Trash is one of the junk locations: a tab that moved files there has the junk locations
// measure it again.
CleanupReport::TrashRemeasure remeasuring(JunkFilesModel& junk) {
    return [&junk](std::function<void()> done) { junk.remeasureTrash(std::move(done)); };
}

} // namespace

CleanupViewModel::CleanupViewModel(Services services)
    : services_(std::move(services)), junk_(services_, report_),
      largeFiles_(services_, report_, remeasuring(junk_)),
      oldDownloads_(services_, report_, remeasuring(junk_)),
      uninstall_(services_, report_, remeasuring(junk_)), developerTools_(services_, report_) {}

CleanupViewModel& CleanupViewModel::shared() {
    static CleanupViewModel* const instance = [] {
        host::Host& host = host::current();
        static host::LinuxFileTree files;
        const std::string home = host.paths.homeDirectory().string();
        JunkTarget::Folders folders{home, host.paths.cachesDirectory().string(),
                                    host.paths.applicationSupportDirectory().string()};
        ScanRoot::UserFolders defaults = ScanRoot::foldersOf(home);
        ScanRoot::UserFolders userFolders{
            home, userFolder(host.paths, host::UserFolder::downloads, defaults.downloads),
            userFolder(host.paths, host::UserFolder::desktop, defaults.desktop),
            userFolder(host.paths, host::UserFolder::documents, defaults.documents),
            userFolder(host.paths, host::UserFolder::videos, defaults.videos)};
        static host::LinuxCommandRunner commands;
        auto fileManagerTrash = std::make_shared<FileManagerTrash>(host.childProcesses);
        static host::LinuxAppBundles bundles(host.log, AppRemovalWatcher::roots(home));
        auto uninstaller = std::make_shared<AppUninstaller>(
            files, bundles, host.log, host.executor, home, AppRemovalWatcher::standardFolders(host.paths),
            std::vector<std::string>{host::LinuxFileTree::trashDirectory().string()},
            AppUninstaller::sessionPlaces(home),
            AppUninstaller::FlatpakTool{&commands, programOnPath(commands, "flatpak").value_or("/usr/bin/flatpak")});
        Services services{
            std::make_shared<JunkCleanerService>(files, host.executor, std::move(folders)),
            std::make_shared<LargeFileScanner>(
                files, std::vector<std::string>{host::LinuxFileTree::trashDirectory().string()}),
            std::make_shared<DeveloperToolsCleaner>(commands),
            &files,
            [fileManagerTrash] { return fileManagerTrash->empty(); },
            [&workspace = host.workspace](const std::string& path) { (void)workspace.revealInFileManager(path); },
            host.executor.pool(),
            host.mainQueue,
            host.clock,
            std::move(userFolders),
            std::move(uninstaller),
            &bundles,
            [home](std::function<void(const std::string&)> chosen) {
                // Bundles are folders: the dialog picks a folder, opened where applications live.
                auto* dialog = new QFileDialog(nullptr, QCoreApplication::translate("corvella::CleanupViewModel", "Choose App"),
                                               QString::fromStdString(home + "/Applications"));
                dialog->setFileMode(QFileDialog::Directory);
                dialog->setOption(QFileDialog::ShowDirsOnly);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                                 [chosen](const QString& path) { chosen(path.toStdString()); });
                dialog->open();
            },
            [](const std::string& bundleID) -> std::optional<AppRemovalWatcher::Removed> {
                const auto& removed = AppRemovalWatcher::shared().removed();
                if (const auto found = removed.find(bundleID); found != removed.end())
                    return found->second;
                return std::nullopt;
            },
        };
        return new CleanupViewModel(std::move(services));
    }();
    return *instance;
}

} // namespace corvella
