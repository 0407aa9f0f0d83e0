#pragma once

#include "Host/Paths.h"

namespace corvella::host {

// Folders for tests, all under one root folder that the test owns.
class SimulatedPaths final : public Paths {
public:
    explicit SimulatedPaths(std::filesystem::path root = {});

    std::filesystem::path applicationSupportDirectory() const override { return applicationSupport; }
    std::filesystem::path cachesDirectory() const override { return caches; }
    std::filesystem::path homeDirectory() const override { return home; }
    std::filesystem::path executablePath() const override { return executable; }
    std::optional<std::string> bundleIdentifier() const override { return bundleId; }

    void setRoot(const std::filesystem::path& root);

    std::filesystem::path home;
    std::filesystem::path applicationSupport;
    std::filesystem::path caches;
    std::filesystem::path executable;
    std::optional<std::string> bundleId;
};

} // namespace corvella::host
