/*
 * Turns a report of memory pressure into at most one notice. A report passes the checks on the
 * main thread, the footprints are measured on the background lane, and the result comes back
 * through the main queue to finish(), which picks the applications and posts the notice. The flag
 * measuring_ and the time lastNotified_ link the steps: the first keeps two measurements from
 * overlapping, the second spaces the notices.
 */
#include "CorvellaApp/System/MemoryReliefController.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "Host/Host.h"

#include <QtGlobal>

namespace corvella {

namespace {

// Must equal the context written out in the QT_TRANSLATE_NOOP lines below; a text marked under one
// context is not found under another.
constexpr const char* context = "MemoryReliefController";
constexpr const char* titleText = QT_TRANSLATE_NOOP("MemoryReliefController", "Your computer is running short of memory");
constexpr const char* bodyText = QT_TRANSLATE_NOOP(
    "MemoryReliefController",
    "Taking the most while you're not using them: %1. Click to see them and quit what you don't need.");
constexpr std::size_t suggestionLimit = 3;

} // namespace

MemoryReliefController::MemoryReliefController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

MemoryReliefController::~MemoryReliefController() = default;

void MemoryReliefController::start() {
    // Without this check a second call would replace the subscription made by the first.
    if (started_)
        return;
    started_ = true;
    pressure_ = dependencies_.memory.observePressure([this] { memoryRanShort(); });
}

void MemoryReliefController::memoryRanShort() {
    const AppSettings& settings = dependencies_.settings.settings();
    // A report that arrives during a measurement is dropped, not queued.
    if (!settings.memoryPressureAlerts || measuring_)
        return;
    const Date now = dependencies_.clock.now();
    // Only a recorded notice starts the quiet period, so the first report passes. A report exactly
    // quietPeriod after the last notice passes too.
    if (lastNotified_ && now.secondsSince(*lastNotified_) < MemoryRelief::quietPeriod)
        return;

    // Taken now and carried through to finish(), so the application spared is the one in front
    // when memory ran short, not when the measurement ended.
    std::optional<std::string> frontmost;
    if (const auto front = dependencies_.workspace.frontmostApplication())
        frontmost = front->bundleIdentifier;
    std::vector<host::RunningApplication> running;
    for (const host::RunningApplication& app : dependencies_.workspace.runningApplications()) {
        // The background step dereferences bundleIdentifier without a check and relies on this
        // filter.
        if (app.regular && app.bundleIdentifier)
            running.push_back(app);
    }

    measuring_ = true;
    host::MemoryMonitor& memory = dependencies_.memory;
    host::runThenDeliver(
        dependencies_.background, dependencies_.mainQueue, lifetime_,
        [&memory, running](std::stop_token) {
            const std::vector<ProcessFootprint> processes = memory.footprints();
            std::vector<RunningAppEntry> entries;
            for (const host::RunningApplication& app : running) {
                // Stays empty when no footprint has the application's process id, for instance
                // because it quit meanwhile; the entry is still added.
                std::optional<std::string> program;
                for (const ProcessFootprint& process : processes) {
                    if (process.pid == app.processIdentifier) {
                        program = process.executablePath;
                        break;
                    }
                }
                entries.push_back({static_cast<std::int32_t>(app.processIdentifier), *app.bundleIdentifier,
                                   app.localizedName.empty() ? *app.bundleIdentifier : app.localizedName,
                                   MemoryRelief::installFolder(program)});
            }
            return MemoryRelief::charge(entries, processes);
        },
        [this, frontmost](std::vector<AppMemory> measured) { finish(std::move(measured), frontmost); });
}

void MemoryReliefController::finish(std::vector<AppMemory> measured, std::optional<std::string> frontmost) {
    // Cleared before the early returns below; otherwise one measurement without a notice would
    // block all later reports.
    measuring_ = false;
    const std::vector<AppMemory> suggested = MemoryRelief::suggestions(measured, frontmost, suggestionLimit);
    dependencies_.log.info("memory", "memory ran short; " + std::to_string(suggested.size()) + " app(s) to suggest");
    if (suggested.empty())
        return;
    // Checked again: the setting may have been switched off while measuring.
    const AppSettings& settings = dependencies_.settings.settings();
    if (!settings.memoryPressureAlerts)
        return;
    // Set before permission is asked, so a refusal starts the quiet period as well. The returns
    // above leave it untouched, and the next report is then measured afresh.
    lastNotified_ = dependencies_.clock.now();
    const std::string title = noticeTitle();
    const std::string body = noticeBody(suggested);
    dependencies_.notifications.requestAuthorization(lifetime_.guard([this, title, body](bool granted) {
        if (granted)
            dependencies_.notify(title, body, "/system");
    }));
}

std::string MemoryReliefController::noticeTitle() {
    return AppLocale::text(context, titleText).toStdString();
}

std::string MemoryReliefController::noticeBody(const std::vector<AppMemory>& suggested) {
    return AppLocale::text(context, bodyText).arg(QString::fromStdString(MemoryRelief::noticeItems(suggested))).toStdString();
}

} // namespace corvella
