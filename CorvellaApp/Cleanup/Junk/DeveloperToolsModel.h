#pragma once

#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsCleaner.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <functional>
#include <optional>

namespace corvella {

class CleanupReport;

// The developer tools block of the junk tab: what the tools can clean, and running one tool's
// cleanup at a time off the main thread. Every run writes its report to the shared report line.
class DeveloperToolsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<corvella::DeveloperToolsCleaner::Status> developerStatus READ developerStatus
                   NOTIFY developerStatusChanged)
    Q_PROPERTY(std::optional<corvella::DeveloperToolsModel::DeveloperTool> runningDeveloperTool READ
                   runningDeveloperTool NOTIFY runningDeveloperToolChanged)

public:
    // The developer tools whose cleanup the model can run.
    using DeveloperTool = DeveloperToolsCleaner::Tool;

    DeveloperToolsModel(CleanupServices services, CleanupReport& report, QObject* parent = nullptr);

    const std::optional<DeveloperToolsCleaner::Status>& developerStatus() const { return developerStatus_; }
    const std::optional<DeveloperTool>& runningDeveloperTool() const { return runningDeveloperTool_; }

    // Reads what the developer tools can clean. `done` runs on the main thread afterwards.
    void checkDeveloperTools(std::function<void()> done = {});
    // Runs one tool's cleanup, reports, and reads the status again; refused while any tool runs.
    // `done` runs on the main thread when it has finished (at once when refused).
    void run(DeveloperTool tool, std::function<void()> done = {});

signals:
    void developerStatusChanged();
    void runningDeveloperToolChanged();

private:
    void setDeveloperStatus(DeveloperToolsCleaner::Status status);
    void setRunningDeveloperTool(std::optional<DeveloperTool> tool);

    CleanupServices services_;
    CleanupReport& report_;

    std::optional<DeveloperToolsCleaner::Status> developerStatus_;
    std::optional<DeveloperTool> runningDeveloperTool_;
    host::Lifetime lifetime_;
};

} // namespace corvella
