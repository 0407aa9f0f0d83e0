#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The report line the cleanup page and the panel's cleanup tab show below their content: every
// finished cleanup action of any tab writes its outcome here, and a new measurement of the junk
// locations clears it. The cleanup models share one; it is read and written on the main thread.
class CleanupReport : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<std::string> statusMessage READ statusMessage NOTIFY statusMessageChanged)

public:
    // Measures the Trash again after something was moved there; `done` runs on the main thread
    // afterwards. The tabs that move files to the Trash are given one; none measures nothing.
    using TrashRemeasure = std::function<void(std::function<void()> done)>;

    explicit CleanupReport(QObject* parent = nullptr);

    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    void setStatusMessage(std::optional<std::string> message);

    // The amount of bytes as every report writes it (never below 0).
    static std::string reportBytes(std::int64_t bytes);
    // "Moved … to the Trash." with at most three of the failed names after "Could not move: ".
    static std::string trashReport(std::int64_t freedBytes, const std::vector<std::string>& failedNames);

signals:
    void statusMessageChanged();

private:
    std::optional<std::string> statusMessage_;
};

} // namespace corvella
