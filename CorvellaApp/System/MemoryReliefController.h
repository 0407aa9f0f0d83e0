#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/MemoryRelief.h"
#include "Host/Lifetime.h"
#include "Host/Subscription.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

class SettingsSource;

namespace host {
class Clock;
class Lane;
class Log;
class MainQueue;
class MemoryMonitor;
class Notifications;
class Workspace;
} // namespace host

// Memory relief: when the system reports that memory runs short, one notice that names the largest
// applications the user is not working in, so they can be quit from the system page. At most one
// notice in half an hour, and only while the "memory pressure alerts" setting is on. Main thread
// only; the measurement runs off it.
class MemoryReliefController {
public:
    // Posts a notice with its title, body and the route a click follows.
    using Notify = std::function<void(const std::string& title, const std::string& body, const std::string& route)>;

    struct Dependencies {
        // Loaded by start(); read at every report of pressure.
        SettingsSource& settings;
        host::MemoryMonitor& memory;
        host::Workspace& workspace;
        host::Notifications& notifications;
        host::Clock& clock;
        host::MainQueue& mainQueue;
        host::Log& log;
        // Where the measurement runs, off the main thread.
        host::Lane& background;
        Notify notify;
    };

    explicit MemoryReliefController(Dependencies dependencies);
    ~MemoryReliefController();
    MemoryReliefController(const MemoryReliefController&) = delete;
    MemoryReliefController& operator=(const MemoryReliefController&) = delete;

    // Starts listening for memory pressure. A second call does nothing.
    void start();
    // One report of memory running short: the checks, the measurement, the notice.
    void memoryRanShort();

    std::optional<Date> lastNotified() const { return lastNotified_; }

    // The notice's texts for the applications named, in the language selected now.
    static std::string noticeTitle();
    static std::string noticeBody(const std::vector<AppMemory>& suggested);

private:
    void finish(std::vector<AppMemory> measured, std::optional<std::string> frontmost);

    Dependencies dependencies_;
    bool started_ = false;
    // A measurement is under way: further reports wait for its outcome instead of posting a second
    // notice.
    bool measuring_ = false;
    std::optional<Date> lastNotified_;
    host::Subscription pressure_;
    host::Lifetime lifetime_;
};

} // namespace corvella
