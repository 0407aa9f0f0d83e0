#pragma once

#include "Host/Paths.h"

#include <map>

namespace corvella::host {

// Folders for tests, all under one root folder that the test owns.
class SimulatedPaths final : public Paths {
public:
    explicit SimulatedPaths(std::filesystem::path root = {});

    std::filesystem::path applicationSupportDirectory() const override { return applicationSupport; }
    std::filesystem::path cachesDirectory() const override { return caches; }
    std::filesystem::path configurationDirectory() const override { return configuration; }
    std::filesystem::path stateDirectory() const override { return state; }
    std::filesystem::path trashDirectory() const override { return trash; }
    std::filesystem::path homeDirectory() const override { return home; }
    std::filesystem::path executablePath() const override { return executable; }
    std::optional<std::string> bundleIdentifier() const override { return bundleId; }
    std::optional<std::filesystem::path> userFolder(UserFolder folder) const override {
        const auto found = userFolders.find(folder);
        return found == userFolders.end() ? std::nullopt
                                          : std::optional<std::filesystem::path>(found->second);
    }
    std::vector<std::filesystem::path> applicationFolders() const override { return applications; }
    SessionFolders sessionFolders() const override { return session; }

    std::filesystem::path home;
    std::filesystem::path applicationSupport;
    std::filesystem::path caches;
    std::filesystem::path configuration;
    std::filesystem::path state;
    std::filesystem::path trash;
    std::vector<std::filesystem::path> applications;
    // The session's folders: the system's in the root folder's "etc", its programs in "bin".
    SessionFolders session;
    std::filesystem::path executable;
    std::optional<std::string> bundleId;
    // The user folders the desktop names; none until a test names them.
    std::map<UserFolder, std::filesystem::path> userFolders;
};

} // namespace corvella::host
