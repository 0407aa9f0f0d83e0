// The corvella executable: the watchdog check, then the application with its host, its single
// running copy and its launch sequence.
#include "CorvellaApp/App/AppComposition.h"
#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/CorvellaApplication.h"
#include "CorvellaApp/App/InstanceChannel.h"
#include "CorvellaApp/App/LaunchTimes.h"
#include "CorvellaApp/App/PngImagePlugin.h"
#include "CorvellaApp/App/QtPlatformChoice.h"
#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "CorvellaApp/Widgets/IconTheme.h"
#include "CorvellaApp/Widgets/MonochromeStyle.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "Host/Host.h"
#include "Host/Linux/DBus/LinuxDesktopShortcutsLoader.h"
#include "Host/Linux/DBus/LinuxSymbolicHotKeysLoader.h"
#include "Host/Linux/LinuxHost.h"
#include "Host/Linux/Processes/LinuxProcesses.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QUrl>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A watchdog of the desktop's shortcuts (HotKeyWatchdog) is this program started again with its
// flag: it does its work with this machine's services and ends the process with status 0, before
// anything else is made. Any other start returns at once.
void runWatchdogIfRequested(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.emplace_back(argv[index] ? argv[index] : "");
    if (!corvella::HotKeyWatchdog::watchedProcess(arguments))
        return;
    corvella::host::LinuxProcesses processes;
    corvella::host::LinuxSymbolicHotKeysLoader hotKeys;
    corvella::host::LinuxDesktopShortcutsLoader desktopShortcuts;
    corvella::HotKeyWatchdog::run(arguments, processes, hotKeys,
                                  [&desktopShortcuts](std::int32_t pid) { desktopShortcuts.removeAll(pid); });
    std::exit(0);
}

QList<QUrl> urlsFrom(const QStringList& texts) {
    QList<QUrl> urls;
    for (const QString& text : texts)
        urls << QUrl(text);
    return urls;
}

std::vector<std::filesystem::path> filesFrom(const QStringList& texts) {
    std::vector<std::filesystem::path> files;
    for (const QString& text : texts)
        if (const QUrl url(text); url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdString());
    return files;
}

// The first text the main window measures reads the font configuration and lists every font,
// some 10 to 30 ms; the first picture it reads lists the image-format modules and what each one
// reads (without loading them), a few more. Both may be done from any thread: done on the pool
// beside the launch, the window finds them done (or waits only for what is left). The PNG reader is
// asked for by name, so no image-format module is loaded.
void loadFontsAndImageFormats(corvella::host::Executor& executor) {
    executor.pool().post([](std::stop_token) {
        (void)QFontDatabase::families();
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty, "png");
        reader.setAutoDetectImageFormat(false);
        (void)reader.canRead();
    });
}

// Qt ends the program with an abort when no platform can start: when the X server that DISPLAY
// names is gone, or goes away while Qt connects to it (a session torn down during a start). That is
// no fault of the program: it ends with a message and status 1 instead. Every other message goes to
// the handler that was in place.
QtMessageHandler previousMessageHandler = nullptr;

void endWithoutAPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg &&
        message.startsWith(QLatin1String("This application failed to start because no Qt platform plugin"))) {
        std::fputs("corvella: no display could be opened; Corvella needs a desktop session to start.\n",
                   stderr);
        std::_Exit(1);
    }
    previousMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // The C library gives every thread that allocates a heap (arena) of its own, up to eight per
    // core; the program's threads are mostly idle pool threads, which would each keep an arena's
    // pages resident. Two arenas serve them all.
    mallopt(M_ARENA_MAX, 2);
    corvella::LaunchTimes::mark("main");
    runWatchdogIfRequested(argc, argv);

    // A press of a shortcut the desktop keeps runs `corvella --hot-key <name>`: handed to the running
    // copy at once, before a display or anything else is opened. Without a running copy this launch
    // starts the program and then does what the shortcut asks.
    std::optional<QString> hotKey;
    {
        QStringList arguments;
        for (int index = 0; index < argc; ++index)
            arguments << QString::fromLocal8Bit(argv[index]);
        hotKey = corvella::InstanceChannel::hotKeyFromArguments(arguments);
        if (hotKey && corvella::InstanceChannel(corvella::InstanceChannel::defaultServerName(), {}).sendHotKey(*hotKey))
            return 0;
    }

    // The style's icons and the icon theme's pictures are PNG files: read as such, they leave the
    // other image formats' modules unloaded until a picture of theirs is read.
    corvella::installPngImagePlugin();
    // Under Wayland with Xwayland beside it, the program runs on Xwayland (see QtPlatformChoice); the
    // choice goes to the toolkit as an argument, so the programs it starts keep their own.
    std::vector<char*> arguments(argv, argv + argc);
    std::string platformArgument = "-platform";
    std::string platform;
    if (const auto chosen = corvella::QtPlatformChoice::chosen(std::getenv)) {
        platform = *chosen;
        arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), {platformArgument.data(), platform.data()});
    }
    int argumentCount = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    previousMessageHandler = qInstallMessageHandler(endWithoutAPlatform);
    corvella::CorvellaApplication app(argumentCount, arguments.data());
    qInstallMessageHandler(previousMessageHandler);
    corvella::LaunchTimes::mark("application made");
    QApplication::setOrganizationName("morvantelsie");
    QApplication::setApplicationName("Corvella");
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window's icon; the desktop entry's id lets the desktop tie the windows to the entry.
    QApplication::setDesktopFileName(QString::fromLatin1(corvella::programIconName));
    corvella::chooseIconTheme();
    corvella::MonochromeStyle::install();
    // The built-in copy at once: looking the icon up in the theme reads the theme's index and
    // every folder of it and of hicolor, some 15 to 30 ms, which waits until the window is up.
    QApplication::setWindowIcon(corvella::builtInProgramIcon());

    const QStringList openedUrls =
        corvella::InstanceChannel::fileUrlsFromArguments(QApplication::arguments(), QDir::currentPath());
    // "--convert" (the file manager's "Open With" entry) sends the files to the conversion window.
    const bool converts = QApplication::arguments().contains(corvella::InstanceChannel::convertAction);
    // The program's host, made once this launch is the running copy; the channel times the silences
    // of later launches on its main queue. It goes before the application object does.
    std::optional<corvella::host::LinuxHost> linuxHost;
    corvella::InstanceChannel channel(corvella::InstanceChannel::defaultServerName(),
                                      [&linuxHost]() -> corvella::host::MainQueue& { return linuxHost->host().mainQueue; });
    const corvella::InstanceChannel::Launch launch = channel.start(
        hotKey ? QStringList{corvella::InstanceChannel::hotKeyAction, *hotKey}
        : converts && !openedUrls.isEmpty() ? QStringList{corvella::InstanceChannel::convertAction} + openedUrls
                                            : openedUrls);
    if (launch == corvella::InstanceChannel::Launch::handedOver)
        return 0; // the running copy shows its window or takes the files

    corvella::LaunchTimes::mark("single-instance channel");
    corvella::host::Host& host = linuxHost.emplace().host();
    app.reportTo(&host.log);
    corvella::AppLocale::readChoiceFrom([&host] { return &host.userDefaults; });
    // The program's objects, each made on first use; like them, never destroyed.
    auto& composition = *new corvella::AppComposition(host);
    loadFontsAndImageFormats(host.executor);
    // Work under way hears of the quit at once; the host waits for it when it goes.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&host] { host.executor.requestStop(); });
    corvella::LaunchTimes::mark("host made");
    if (launch == corvella::InstanceChannel::Launch::failed)
        host.log.error(
            corvella::host::LogCategory::app,
            "cannot open the single-instance channel; a second launch starts another copy");

    // The database opens (and is brought up to date, the earlier program's settings imported with
    // it) on the pool while the translator and the theme are set up; the launch waits for it where
    // it needs it.
    host.executor.pool().post([&composition](std::stop_token) { (void)composition.database(); });

    corvella::AppLocale::installTranslator();
    // The extraction queue is made by the first files handed over (this launch's own included),
    // not here: making it reads the settings, which would wait for the database before the window.

    corvella::LaunchTimes::mark("translator");
    corvella::AppDelegate& delegate = composition.delegate();
    QObject::connect(&channel, &corvella::InstanceChannel::reopenRequested, &app,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&channel, &corvella::InstanceChannel::urlsOpened, &app,
                     [&delegate](const QStringList& urls) { delegate.open(urlsFrom(urls)); });

    QObject::connect(&channel, &corvella::InstanceChannel::hotKeyPressed, &app, [&host](const QString& name) {
        if (!host.globalHotKeys.deliverPress(name.toStdString()))
            host.log.error(corvella::host::LogCategory::app,
                                       "a press of the shortcut \"" + name.toStdString() +
                                           "\" was handed over, but no live shortcut has that name");
    });
    QObject::connect(&channel, &corvella::InstanceChannel::convertRequested, &app,
                     [&composition](const QStringList& urls) {
                         composition.quickConvert().open(filesFrom(urls), false);
                     });

    // Files named on the first launch's command line arrive before the launch finishes; files to
    // convert wait for it, which makes the conversion queue.
    if (!converts)
        delegate.open(urlsFrom(openedUrls));
    host.mainQueue.post([&delegate, &host, &composition, converts, openedUrls, hotKey] {
        delegate.applicationDidFinishLaunching();
        composition.deferUntilWindowShown([&host] {
            if (const QString name = QString::fromLatin1(corvella::programIconName); QIcon::hasThemeIcon(name))
                QApplication::setWindowIcon(corvella::programIcon());
            // What the start allocated and let go again (the translations read, the pictures
            // drawn, the settings and the database's first pages) stays resident in the C
            // library's heaps: handed back to the system once the work after the window is done.
            host.mainQueue.post([] { malloc_trim(0); });
        });
        // The launch a shortcut made does what it asks once the shortcuts are registered.
        if (hotKey)
            host.mainQueue.post(
                [&host, name = hotKey->toStdString()] { host.globalHotKeys.deliverPress(name); });
        if (converts && !openedUrls.isEmpty())
            composition.quickConvert().open(filesFrom(openedUrls), false);
    });

    const int status = QApplication::exec();
    app.reportTo(nullptr);
    corvella::AppLocale::readChoiceFrom({});
    return status;
}
