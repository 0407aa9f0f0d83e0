// The status item in a process of its own, for the tray tests: the status bar controller with its
// real tray binding and the real X11 tray's colours, over an otherwise simulated host, on whatever
// display and session bus the environment names. The icon mode is the first argument
// ("cpuChart" when none). Prints "started" once the item is up, "tray-window 0x…" for each window
// Qt made to embed the icon in an X11 tray, "placed <w>x<h>" when the tray gave the icon a usable
// place, "clicked" for each left click that reached the item (the panel's toggle), "redocked <n>"
// when the icon was docked again, "panel shown" and "panel hidden" as the panel opens and closes,
// and "host notifier" or "host x11" when a status area came or went;
// runs until terminated.
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/MenuBar/TrayStatusItem.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "Host/Host.h"
#include "Host/Linux/DBus/LinuxStatusNotifierItem.h"
#include "Host/Linux/LinuxMainQueue.h"
#include "Host/Linux/X11/LinuxSystemTray.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/CorvellaApp/MenuBar/StatusBarRig.h"
#include "tests/support/AppRig.h"
#include "tests/support/RecordingMenuBarCommands.h"
#include "tests/support/ScriptedStats.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <set>

using namespace corvella;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir folder;
    host::SimulatedHost simulated(folder.path().toStdString());

    // The icon's looks at the tray run on Qt's loop, as in the program.
    host::LinuxMainQueue qtQueue;
    host::LinuxSystemTray linuxTray(
        [] { return std::make_unique<host::LinuxStatusNotifierItem>(QDBusConnection::sessionBus()); });

    MenuBarPreferences preferences(simulated.userDefaults);
    preferences.setIconMode(argc > 1 ? MenuBarChoices::iconMode(std::string(argv[1]))
                                     : MenuBarIconMode::cpuChart);
    Permissions permissions(test::permissionsOf(simulated));
    StageManager stageManager(simulated.systemSettings);
    // The default settings, in memory.
    SettingsViewModel settings(nullptr, simulated.log, {});
    std::unique_ptr<KeepAwakeController> keepAwake = test::makeKeepAwake(simulated, settings);
    auto steady = std::make_shared<test::ScriptedStats>();
    steady->readings = {test::ScriptedStats::load(37)};
    MenuBarStatsViewModel stats(test::menuBarStatsOf(simulated, steady));
    test::RecordingMenuBarCommands commands;
    StatusBarController controller(
        test::statusBarDependencies(
            simulated, {preferences, permissions, stageManager, *keepAwake, stats},
            [&] {
                return std::make_unique<TrayStatusItem>(
                    TrayStatusItem::Dependencies{qtQueue, linuxTray, simulated.log, simulated.fileOperations},
                    std::filesystem::path(folder.path().toStdString()) / "status-icons");
            },
            &linuxTray),
        commands, {});
    controller.start();
    auto* item = static_cast<TrayStatusItem*>(controller.statusItem());
    QObject::connect(item, &StatusItem::leftClicked, [] {
        std::printf("clicked\n");
        std::fflush(stdout);
    });
    QObject::connect(&controller, &StatusBarController::panelVisibleChanged, [](bool visible) {
        std::printf("panel %s\n", visible ? "shown" : "hidden");
        std::fflush(stdout);
    });
    QObject::connect(item, &StatusItem::hostChanged, [item] {
        std::printf("host %s\n", item->isNotifierItem() ? "notifier" : "x11");
        std::fflush(stdout);
    });
    QObject::connect(item, &StatusItem::placeChanged, [item] {
        if (QWidget* window = item->iconWindow()) {
            std::printf("placed %dx%d\n", window->width(), window->height());
            std::fflush(stdout);
        }
        if (item->redockCount() > 0) {
            std::printf("redocked %d\n", item->redockCount());
            std::fflush(stdout);
        }
    });
    simulated.mainQueue.advance(4); // a few readings for the chart
    std::printf("started\n");
    std::fflush(stdout);

    std::set<WId> told;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&told, &simulated] {
        // The controller's redraws after a change of status area wait on the simulated queue.
        simulated.mainQueue.runUntilIdle();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qstrcmp(window->metaObject()->className(), "QSystemTrayIconSys") != 0 || !window->isVisible())
                continue;
            if (told.insert(window->winId()).second) {
                std::printf("tray-window 0x%llx\n", static_cast<unsigned long long>(window->winId()));
                std::fflush(stdout);
            }
        }
    });
    poll.start(100);
    const int status = QApplication::exec();
    return status;
}
