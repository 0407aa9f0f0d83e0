// The corvella executable: the watchdog check, then the application with its host, its single
// running copy and its launch sequence.
#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/ApplicationEnvironment.h"
#include "CorvellaApp/App/ExtractionEntry.h"
#include "CorvellaApp/App/InstanceChannel.h"
#include "CorvellaApp/App/StartupHooks.h"
#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/UI/AppLocale.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

namespace {

QList<QUrl> urlsFrom(const QStringList& texts) {
    QList<QUrl> urls;
    for (const QString& text : texts)
        urls << QUrl(text);
    return urls;
}

} // namespace

int main(int argc, char** argv) {
    corvella::StartupHooks::runWatchdogIfRequested(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName("morvantelsie");
    QApplication::setApplicationName("Corvella");
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList openedUrls =
        corvella::InstanceChannel::fileUrlsFromArguments(QApplication::arguments(), QDir::currentPath());
    corvella::InstanceChannel channel(corvella::InstanceChannel::defaultServerName());
    const corvella::InstanceChannel::Launch launch = channel.start(openedUrls);
    if (launch == corvella::InstanceChannel::Launch::handedOver)
        return 0; // the running copy shows its window or takes the files

    corvella::host::LinuxHost linuxHost;
    corvella::host::install(&linuxHost.host());
    if (launch == corvella::InstanceChannel::Launch::failed)
        linuxHost.host().log.error(
            corvella::host::LogCategory::app,
            "cannot open the single-instance channel; a second launch starts another copy");

    corvella::AppLocale::installTranslator();
    // Files handed over from now on, this launch's own included, go to the extraction queue.
    corvella::ExtractionEntry::install(&corvella::ExtractController::shared());

    corvella::ApplicationEnvironment environment;
    corvella::AppDelegate delegate(environment);
    QObject::connect(&channel, &corvella::InstanceChannel::reopenRequested, &app,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&channel, &corvella::InstanceChannel::urlsOpened, &app,
                     [&delegate](const QStringList& urls) { delegate.open(urlsFrom(urls)); });

    // Files named on the first launch's command line arrive before the launch finishes.
    delegate.open(urlsFrom(openedUrls));
    linuxHost.host().mainQueue.post([&delegate] { delegate.applicationDidFinishLaunching(); });

    const int status = QApplication::exec();
    corvella::host::install(nullptr);
    return status;
}
