#include "Host/Linux/LinuxMemoryMonitor.h"

#include "CorvellaCore/System/MemoryPressureLevel.h"
#include "CorvellaCore/System/ProcessFiles.h"
#include "Host/Linux/Files/KernelFile.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <system_error>

namespace corvella::host {

namespace {

// The control group of a process when it is a desktop application's own ("app-….scope").
std::optional<std::string> applicationGroup(const std::filesystem::path& procPid) {
    const std::optional<std::string> text = KernelFile::read(procPid / "cgroup");
    if (!text)
        return std::nullopt;
    // cgroup v2: the one line "0::<path>".
    const std::size_t at = text->find("0::");
    if (at == std::string::npos || (at != 0 && (*text)[at - 1] != '\n'))
        return std::nullopt;
    std::string path = text->substr(at + 3, text->find('\n', at) - at - 3);
    const std::string leaf = path.substr(path.rfind('/') + 1);
    if (!leaf.starts_with("app-") || !leaf.ends_with(".scope"))
        return std::nullopt;
    return path;
}

} // namespace

LinuxMemoryMonitor::LinuxMemoryMonitor(std::filesystem::path root, double pollIntervalSeconds)
    : root_(std::move(root)), pollIntervalSeconds_(pollIntervalSeconds) {}

LinuxMemoryMonitor::~LinuxMemoryMonitor() {
    triggerNotifiers_.clear();
    for (const int trigger : triggers_)
        ::close(trigger);
    delete timer_;
}

bool LinuxMemoryMonitor::armTriggers() {
    if (triedTriggers_)
        return !triggers_.empty();
    triedTriggers_ = true;
    // Only the running system's own file takes triggers; a made-up tree is read by polling.
    if (root_ != "/")
        return false;
    // Stall in microseconds within a window of 10 s: 10% for some tasks and 5% for all tasks,
    // where the levels start to count (a window of whole 2 s is what unprivileged triggers need).
    for (const char* trigger : {"some 1000000 10000000", "full 500000 10000000"}) {
        const int descriptor =
            ::open((root_ / "proc/pressure/memory").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            break;
        if (::write(descriptor, trigger, std::strlen(trigger) + 1) < 0) {
            ::close(descriptor);
            break;
        }
        triggers_.push_back(descriptor);
    }
    if (triggers_.size() != 2) {
        for (const int trigger : triggers_)
            ::close(trigger);
        triggers_.clear();
        return false;
    }
    for (const int trigger : triggers_) {
        auto notifier = std::make_unique<QSocketNotifier>(trigger, QSocketNotifier::Exception);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { poll(); });
        triggerNotifiers_.push_back(std::move(notifier));
    }
    return true;
}

void LinuxMemoryMonitor::updateTimer() {
    const bool wanted = !observers_.isEmpty() &&
                        (triggers_.empty() || lastLevel_ != static_cast<int>(MemoryPressureLevel::normal));
    for (const auto& notifier : triggerNotifiers_)
        notifier->setEnabled(!observers_.isEmpty());
    if (wanted && !timer_->isActive())
        timer_->start(static_cast<int>(pollIntervalSeconds_ * 1000));
    else if (!wanted && timer_->isActive())
        timer_->stop();
}

Subscription LinuxMemoryMonitor::observePressure(std::function<void()> ranShort) {
    Subscription subscription = observers_.add(std::move(ranShort));
    if (!timer_) {
        timer_ = new QTimer;
        QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    }
    if (!timer_->isActive() && (triggerNotifiers_.empty() || !triggerNotifiers_.front()->isEnabled())) {
        // The level now is the starting point: only a later rise is news.
        lastLevel_ = 0;
        if (const auto text = KernelFile::read(root_ / "proc/pressure/memory")) {
            if (const auto level = MemoryPressure::level(*text))
                lastLevel_ = static_cast<int>(*level);
        }
        armTriggers();
        updateTimer();
    }
    return subscription;
}

void LinuxMemoryMonitor::poll() {
    if (observers_.isEmpty()) {
        if (timer_)
            updateTimer();
        return;
    }
    const std::optional<std::string> text = KernelFile::read(root_ / "proc/pressure/memory");
    const std::optional<MemoryPressureLevel> level = text ? MemoryPressure::level(*text) : std::nullopt;
    if (!level)
        return;
    const auto before = static_cast<MemoryPressureLevel>(lastLevel_);
    lastLevel_ = static_cast<int>(*level);
    updateTimer();
    if (MemoryPressure::ranShort(before, *level))
        observers_.notify();
}

std::vector<ProcessFootprint> LinuxMemoryMonitor::footprints() const {
    struct Oldest {
        std::uint64_t start = UINT64_MAX;
        std::int32_t pid = 0;
    };
    std::vector<ProcessFootprint> result;
    std::vector<std::optional<std::string>> groups;
    std::map<std::string, Oldest> oldest;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root_ / "proc", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::int32_t pid = 0;
        const auto [last, failure] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (failure != std::errc() || last != name.data() + name.size() || pid <= 0)
            continue;
        const std::filesystem::path folder = it->path();
        const std::optional<std::string> status = KernelFile::read(folder / "status");
        const std::optional<std::uint64_t> bytes =
            status ? ProcessFiles::footprintBytes(*status) : std::nullopt;
        if (!bytes)
            continue;
        ProcessFootprint footprint{.pid = pid, .bytes = *bytes};
        std::error_code linkError;
        const std::filesystem::path program = std::filesystem::read_symlink(folder / "exe", linkError);
        if (!linkError && !program.empty())
            footprint.executablePath = program.string();
        std::optional<std::string> group = applicationGroup(folder);
        if (group) {
            Oldest& first = oldest[*group];
            // Each optional is tested where it is made: GCC 14's optimiser otherwise takes the value
            // of a conditionally made one for possibly unset (-Wmaybe-uninitialized).
            if (const std::optional<std::string> stat = KernelFile::read(folder / "stat")) {
                if (const std::optional<std::uint64_t> start = ProcessFiles::startTicks(*stat)) {
                    const std::uint64_t ticks = *start;
                    if (ticks < first.start || (ticks == first.start && pid < first.pid))
                        first = {ticks, pid};
                }
            }
        }
        result.push_back(std::move(footprint));
        groups.push_back(std::move(group));
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (!groups[i])
            continue;
        const Oldest& first = oldest[*groups[i]];
        if (first.pid > 0)
            result[i].responsiblePid = first.pid;
    }
    return result;
}

} // namespace corvella::host
