#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

// The user's own service manager: the state of the session's service units, and switching them.
// Every call is safe from any thread and waits for the manager's answer (or its time limit).
class ServiceManager {
public:
    // Why a request was not done; the failure's text is the manager's error.
    enum class Failure {
        refused,   // the manager answered with an error
        notRunning // no service manager answers: nothing was done
    };
    using Answer = Done<Failure>;

    // A unit file the manager knows, and its enablement ("enabled", "disabled", "static", ...).
    struct UnitFile {
        std::string path;
        std::string state;
        bool operator==(const UnitFile&) const = default;
    };

    // A unit the manager holds loaded now.
    struct LoadedUnit {
        std::string activeState; // "active", "inactive", "failed", ...
        std::optional<std::int32_t> mainPID; // the service's main process, when it runs one
        bool operator==(const LoadedUnit&) const = default;
    };

    // How long the manager is given to answer, seconds.
    static constexpr double timeLimitSeconds = 5.0;

    virtual ~ServiceManager() = default;

    // The unit files the manager knows; none when no manager answers.
    virtual std::optional<std::vector<UnitFile>> unitFiles() = 0;
    // The unit `name` as loaded now; none when it is not loaded or no manager answers.
    virtual std::optional<LoadedUnit> loadedUnit(const std::string& name) = 0;
    // Enables or disables the unit files (by name) for good, not for this session alone.
    virtual Answer enableUnitFiles(const std::vector<std::string>& names) = 0;
    virtual Answer disableUnitFiles(const std::vector<std::string>& names) = 0;
    // Starts or stops the unit, replacing whatever job it has.
    virtual Answer startUnit(const std::string& name) = 0;
    virtual Answer stopUnit(const std::string& name) = 0;
    // Has the manager read its unit files again.
    virtual Answer reload() = 0;
};

} // namespace corvella::host
