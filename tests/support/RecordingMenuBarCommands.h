#pragma once

#include "CorvellaApp/Shell/MenuBarCommands.h"

#include <functional>
#include <string>
#include <vector>

namespace corvella::test {

// The application's commands to the menu bar, recorded by name in the order they came.
class RecordingMenuBarCommands final : public MenuBarCommands {
public:
    std::vector<std::string> calls;
    bool dropZoneVisible = false;
    // The window in front as the pin feature would take it: the pin a take gives back records
    // "toggle <that window>".
    std::string windowInFront = "none";
    // Runs in place of recording "terminate", when set.
    std::function<void()> onTerminate;
    // How often a watchdog for the desktop's shortcuts was asked for; not among the calls.
    int watchdogs = 0;

    void showMainWindow() override { calls.push_back("showMainWindow"); }
    void showSettings() override { calls.push_back("showSettings"); }
    void checkForUpdates() override { calls.push_back("checkForUpdates"); }
    void terminate() override {
        if (onTerminate)
            onTerminate();
        else
            calls.push_back("terminate");
    }
    void refreshClipboard() override { calls.push_back("refreshClipboard"); }
    void toggleClipboardPanel() override { calls.push_back("toggleClipboardPanel"); }
    void pickColor() override { calls.push_back("pickColor"); }
    void toggleDropZone() override { calls.push_back("toggleDropZone"); }
    bool isDropZoneVisible() const override { return dropZoneVisible; }
    void togglePinWindow() override { calls.push_back("togglePinWindow"); }
    std::function<void()> takeWindowInFront() override {
        return [this, taken = windowInFront] { calls.push_back("toggle " + taken); };
    }
    void ensureShortcutWatchdog() override { ++watchdogs; }
};

} // namespace corvella::test
