// The corvella executable: installs this machine's host and runs the application.
#include "CorvellaCore/Data/AppDatabase.h"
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

    // Open the database once at its production path; a failure is kept for the whole run.
    const auto& database = corvella::AppDatabase::opened();
    if (!database.ok())
        linuxHost.host().log.error(corvella::host::LogCategory::app, "Database unavailable: " + database.error);

    const int status = QApplication::exec();
    corvella::host::install(nullptr);
    return status;
}
