#pragma once

#include "Host/LoginItems.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvella::host {

// The login item as an XDG autostart entry: a desktop file in the user's autostart folder whose
// command starts this executable with `loginArgument`, which tells a login launch apart. Such an
// entry never needs the user's approval. The login items the user sees are that folder's entries,
// so the folder stands for their settings. Login records come from the real user-accounting
// database.
class LinuxLoginItems final : public LoginItems {
public:
    static constexpr const char* loginArgument = "--launched-at-login";
    static constexpr const char* entryName = "corvella.desktop";

    // Opens a folder in the desktop's file manager; false when it could not.
    using OpenFolder = std::function<bool(const std::string& path)>;

    // The autostart folder of the user's configuration folder, this executable and the process's
    // arguments (the program path first).
    explicit LinuxLoginItems(OpenFolder openFolder = {});
    LinuxLoginItems(std::filesystem::path autostartDirectory, std::filesystem::path executable,
                    std::vector<std::string> arguments, OpenFolder openFolder = {});

    Status status() override;
    Done<Failure> registerMainApp() override;
    Done<Failure> unregisterMainApp() override;
    // Rewrites the command line of an enabled entry that starts another program; every other line
    // of the entry (the user's own additions too) stays as it is.
    Done<Failure> keepCurrent() override;
    // Opens the autostart folder in the file manager, made first when it is missing. Nothing
    // without a way to open folders.
    void openLoginItemsSettings() override;
    std::optional<LaunchEvent> currentLaunchEvent() override;
    std::vector<LoginRecord> loginRecords() override;
    std::string userName() override;

    std::filesystem::path entryPath() const { return autostartDirectory_ / entryName; }
    // The entry's text for `executable`, its command quoted as desktop entries require.
    static std::string entryText(const std::filesystem::path& executable);

private:
    Done<Failure> writeEntry(const std::string& text);

    std::filesystem::path autostartDirectory_;
    std::filesystem::path executable_;
    std::vector<std::string> arguments_;
    OpenFolder openFolder_;
};

} // namespace corvella::host
