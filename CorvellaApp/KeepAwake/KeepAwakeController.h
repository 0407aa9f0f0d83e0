#pragma once

#include "CorvellaCore/KeepAwake/BatteryLevel.h"
#include "CorvellaCore/KeepAwake/KeepAwakeReason.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSession.h"
#include "Host/Clock.h"
#include "Host/Lifetime.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"
#include "Host/Power.h"
#include "Host/Subscription.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace corvella {

class DatabaseQueue;
class SettingsSource;
struct AppSettings;

namespace host {
class Workspace;
}

// The running object of keep awake: holds one power assertion while there is a reason to keep
// the machine awake (a manual session, or a listed application that runs) and the battery is
// above the user's floor, ends timed sessions on time and any session at the battery floor, and
// carries a running session over a restart of the program within the same boot. Main thread only.
class KeepAwakeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<corvella::KeepAwakeSession> session READ session NOTIFY sessionChanged)
    Q_PROPERTY(std::optional<corvella::KeepAwakeReason> reason READ reason NOTIFY reasonChanged)
    Q_PROPERTY(std::optional<corvella::host::PowerRefusal> refusal READ refusal NOTIFY refusalChanged)

public:
    // The name under which the assertion is held.
    static constexpr const char* assertionName = "Corvella Keep Awake";

    struct Dependencies {
        host::Power& power;
        host::Workspace& workspace;
        host::MainQueue& mainQueue;
        host::Clock& clock;
        host::Log& log;
        // The application database's queue; none when the database did not open, and then
        // sessions live in memory only.
        std::shared_ptr<DatabaseQueue> dbQueue = {};
        // False where the session must be neither resumed nor stored (a test's controller).
        bool keepsRecord = true;
    };

    // `settings` is where the controller reads the settings; start() loads them.
    KeepAwakeController(SettingsSource& settings, Dependencies dependencies, QObject* parent = nullptr);
    ~KeepAwakeController() override;

    const std::optional<KeepAwakeSession>& session() const { return session_; }
    const std::optional<KeepAwakeReason>& reason() const { return reason_; }
    // Whether an assertion is held now.
    bool isHolding() const { return assertion_.has_value(); }
    // Why Keep Awake is off although it was asked to hold the machine awake: the system held
    // nothing. Absent once a hold takes, and when a new session is asked for.
    const std::optional<host::PowerRefusal>& refusal() const { return refusal_; }
    // What the panel and the Tools page say about a refusal, in the interface language.
    static QString refusalText(host::PowerRefusal refusal);

    // Called once by the launch sequence: resumes a stored session, follows power-off, application
    // launches and terminations, power sources, wake and the settings, and decides. Later calls do
    // nothing.
    void start();
    // Starts a session of `minutes` (fewer than 1: until turned off), replacing a running one.
    void startSession(std::int64_t minutes);
    // Ends the session; nothing when none runs. The quit actions call this before terminating.
    void stopSession();
    // Stops a running session, or starts one of the length the settings give.
    void toggleSession();

    // The reading of the machine's own battery among the power sources: the first internal
    // battery with both capacities and a maximum above 0; absent when there is none.
    static std::optional<BatteryLevel>
    batteryLevel(const std::optional<std::vector<host::PowerSourceDescription>>& sources);

signals:
    void sessionChanged();
    void reasonChanged();
    void refusalChanged();

private:
    struct Assertion {
        host::PowerAssertionID id;
        bool allowsDisplaySleep;
    };

    const AppSettings& currentSettings() const;
    std::optional<std::int64_t> bootIdentity() const;
    void setSession(std::optional<KeepAwakeSession> session);
    void setReason(std::optional<KeepAwakeReason> reason);
    void setRefusal(std::optional<host::PowerRefusal> refusal);
    // Logs the power source's last refusal after `what` and shows its kind.
    void reportRefusal(std::string_view what);
    void update();
    // Listens to the power sources' changes, or stops listening.
    void followPowerSources(bool wanted);
    void remember();
    void resume();
    // False when the system held nothing.
    bool hold(bool allowingDisplaySleep);
    void release();
    void scheduleEnd(std::optional<Date> end);
    void restartEndWait();
    void log(const std::string& message);

    SettingsSource& settings_;
    Dependencies dependencies_;
    host::Power& power_;
    host::Workspace& workspace_;
    std::optional<KeepAwakeSession> session_;
    std::optional<KeepAwakeReason> reason_;
    std::optional<Assertion> assertion_;
    std::optional<host::PowerRefusal> refusal_;
    host::TaskHandle endTask_;
    std::optional<Date> scheduledEnd_;
    bool started_ = false;
    bool storesRecord_ = false;
    mutable std::optional<std::optional<std::int64_t>> bootIdentity_;
    std::vector<host::Subscription> subscriptions_;
    host::Subscription powerSources_;
    bool followingPowerSources_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
