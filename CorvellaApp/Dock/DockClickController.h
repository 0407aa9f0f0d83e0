#pragma once

#include "CorvellaApp/Dock/WindowMinimizer.h"
#include "CorvellaApp/Windows/WindowEnvironment.h"
#include "CorvellaCore/Dock/DockClickAction.h"
#include "Host/Host.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <memory>
#include <optional>

namespace corvella {

class AppActivationHistory;
class SettingsSource;

// Turns a click on the Dock icon of the application already in front into minimizing its visible
// windows (or hiding it), and a later click on the same icon into bringing those windows back. It
// listens to the left mouse button through a listen-only tap, so the Dock still handles every click
// itself; the action follows a quarter of a second after the release. The tap is installed exactly
// while the feature is on in the settings, the Accessibility permission is granted and the system
// can make one. Main thread only; nothing is stored.
class DockClickController : public QObject {
    Q_OBJECT
    // Whether the tap is installed, so Dock clicks are watched now.
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    // Whether this system could not watch the mouse when the feature asked it to: the feature is on
    // and permitted but cannot work here.
    Q_PROPERTY(bool isUnavailable READ isUnavailable NOTIFY isUnavailableChanged)

public:
    // The action follows the release after this many seconds.
    static constexpr double actionDelay = 0.25;

    struct Dependencies {
        SettingsSource& settings;
        AppActivationHistory& history;
        host::MouseTap& mouseTap;
    };

    DockClickController(WindowEnvironment windows, Dependencies dependencies, QObject* parent = nullptr);
    ~DockClickController() override;

    // Follows terminations, and installs or removes the tap as the settings and the permission say,
    // now and after every change. Once.
    void start();

    bool isActive() const { return tap_.has_value(); }
    bool isUnavailable() const { return unavailable_; }
    // Whether this desktop lets Dock clicks be watched at all, whatever is set or granted; where
    // it does not, the feature can never work here.
    bool canWatchDock() const { return dependencies_.mouseTap.isAvailable(); }
    WindowMinimizer& minimizer() { return minimizer_; }

signals:
    void isActiveChanged(bool active);
    void isUnavailableChanged(bool unavailable);

private:
    struct Press {
        double time = 0;
        double x = 0;
        double y = 0;
        std::int32_t frontPid = -1;
        double travel = 0;
    };
    struct PressState {
        double time = 0;
        host::RunningApplication app;
        std::vector<host::AXElement> visibleWindows;
        std::optional<host::AXElement> focusedWindow;
    };

    void trackSettings();
    void installTap();
    void removeTap();
    void setUnavailable(bool unavailable);
    void handle(host::MouseTap::EventType type, double x, double y);
    void readPressState(double x, double y, double time);
    void finishClick(const Press& press, double heldSeconds);
    void perform(DockClickAction action, const PressState& state, std::int32_t pid);
    void activateNextApp(std::int32_t pid);
    // Runs `work` on the main queue after `seconds` (0: next turn), unless this controller is gone.
    void later(double seconds, std::function<void()> work);

    WindowEnvironment windows_;
    Dependencies dependencies_;
    WindowMinimizer minimizer_;
    std::optional<host::MouseTap::TapId> tap_;
    std::optional<Press> press_;
    std::optional<PressState> pressState_;
    bool started_ = false;
    bool unavailable_ = false;
    host::Subscription terminations_;
    host::Lifetime lifetime_;
};

} // namespace corvella
