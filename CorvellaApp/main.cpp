// The corvella executable: installs this machine's host and runs the application.
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("morvantelsie");
    QApplication::setApplicationName("Corvella");
    QApplication::setQuitOnLastWindowClosed(false);

    corvella::host::LinuxHost linuxHost;
    corvella::host::install(&linuxHost.host());

    const int status = QApplication::exec();
    corvella::host::install(nullptr);
    return status;
}
