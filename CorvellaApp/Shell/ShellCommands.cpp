#include "CorvellaApp/Shell/ShellCommands.h"

#include "Host/Host.h"

#include <string>

namespace corvella {

namespace {

// Stands in until the application installs its commands (a test that builds one view alone, or
// the first moments of the launch): each command is logged and otherwise ignored.
class UnavailableShellCommands final : public ShellCommands {
public:
    void showMainWindow() override { told("show the main window"); }
    void showSettings() override { told("show the settings"); }
    QWidget* mainWindow() const override { return nullptr; }
    void checkForUpdates() override { told("check for updates"); }
    void quit() override { told("quit"); }
    void placeOnShelf(const std::vector<ShelfItem>& items) override {
        told("place " + std::to_string(items.size()) + " item(s) on the shelf");
    }

private:
    static void told(const std::string& command) {
        host::current().log.debug(host::LogCategory::app,
                                  "no application is installed to " + command + "; nothing was done");
    }
};

ShellCommands*& installed() {
    static ShellCommands* commands = nullptr;
    return commands;
}

} // namespace

ShellCommands& ShellCommands::shared() {
    if (ShellCommands* commands = installed())
        return *commands;
    static UnavailableShellCommands standIn;
    return standIn;
}

void ShellCommands::install(ShellCommands* commands) {
    installed() = commands;
}

} // namespace corvella
