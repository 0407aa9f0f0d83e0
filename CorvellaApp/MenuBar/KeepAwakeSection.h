#pragma once

#include "Host/MainQueue.h"

#include <QWidget>

#include <cstdint>
#include <map>

class QLabel;
class QPushButton;

namespace corvella {

class KeepAwakeController;
class MiniSwitch;

namespace host {
class Clock;
class Workspace;
} // namespace host

// The keep-awake section of the panel's Tools tab: a switch that is on while a session started by
// the user runs, a line saying what keeps the computer awake (with a live count-down for a timed
// session), and one button per session length that starts a session of that length.
class KeepAwakeSection final : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        KeepAwakeController& keepAwake;
        // Names the application that holds the computer awake.
        host::Workspace& workspace;
        // Ticks the count-down while the section shows.
        host::MainQueue& mainQueue;
        host::Clock& clock;
    };

    explicit KeepAwakeSection(Dependencies dependencies, QWidget* parent = nullptr);
    ~KeepAwakeSection() override;

    // The status line as it reads now.
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void updateTicking();
    void switchClicked(bool on);

    Dependencies dependencies_;
    MiniSwitch* switch_;
    QLabel* status_;
    std::map<std::int64_t, QPushButton*> durationButtons_;
    host::TaskHandle tick_;
};

} // namespace corvella
