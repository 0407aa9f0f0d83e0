#include "CorvellaApp/Shell/ShellCommands.h"

#include "Host/Host.h"

#include <functional>
#include <string>
#include <utility>

namespace corvella {

namespace {

// Stands in until the application installs its commands (a test that builds one view alone, or
// the first moments of the launch): each command is logged and otherwise ignored.
class UnavailableShellCommands final : public ShellCommands {
public:
    // The log the commands are written to, looked up at each command: the stand-in lives for the
    // whole process, longer than the host of one test.
    using LogSource = std::function<host::Log&()>;

    explicit UnavailableShellCommands(LogSource log) : log_(std::move(log)) {}

    void showMainWindow() override { told("show the main window"); }
    void showSettings() override { told("show the settings"); }
    QWidget* mainWindow() const override { return nullptr; }
    void checkForUpdates() override { told("check for updates"); }
    void quit() override { told("quit"); }
    void placeOnShelf(const std::vector<ShelfItem>& items) override {
        told("place " + std::to_string(items.size()) + " item(s) on the shelf");
    }

private:
    void told(const std::string& command) {
        log_().debug(host::LogCategory::app,
                     "no application is installed to " + command + "; nothing was done");
    }

    LogSource log_;
};

ShellCommands*& installed() {
    static ShellCommands* commands = nullptr;
    return commands;
}

} // namespace

ShellCommands& ShellCommands::shared() {
    if (ShellCommands* commands = installed())
        return *commands;
    static UnavailableShellCommands standIn([]() -> host::Log& { return host::current().log; });
    return standIn;
}

void ShellCommands::install(ShellCommands* commands) {
    installed() = commands;
}

} // namespace corvella
