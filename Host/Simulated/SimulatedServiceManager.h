#pragma once

#include "Host/ServiceManager.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// The user's service manager for tests: it knows the unit files the test lists, runs the units the
// test says run, and takes every request.
class SimulatedServiceManager final : public ServiceManager {
public:
    std::optional<std::vector<UnitFile>> unitFiles() override { return files; }
    std::optional<LoadedUnit> loadedUnit(const std::string& name) override {
        if (const auto found = running.find(name); found != running.end())
            return LoadedUnit{"active", found->second};
        return LoadedUnit{"inactive", std::nullopt};
    }
    Answer enableUnitFiles(const std::vector<std::string>&) override { return done; }
    Answer disableUnitFiles(const std::vector<std::string>&) override { return done; }
    Answer startUnit(const std::string&) override { return done; }
    Answer stopUnit(const std::string&) override { return done; }
    Answer reload() override { return done; }

    std::vector<UnitFile> files;
    // The running units' main processes, by unit name.
    std::map<std::string, std::int32_t> running;
};

} // namespace corvella::host
