#pragma once

#include "Host/AppBundles.h"
#include "Host/Log.h"

namespace corvella::host {

// Bundles on this machine: the property lists are read with the core's reader; the copies of an
// identifier are those in the application folders given (two folder levels, as the installed
// applications are listed), never any in a trash; no last-use record exists; running bundles come
// from each process's program path (/proc/<pid>/exe inside "<X.app>/Contents/MacOS/"), Flatpak
// apps from the sandbox a process runs in (its "app-flatpak-<id>-<n>.scope" control group, or the
// sandbox's /.flatpak-info), AppImages from a program that is one or from the APPIMAGE its runtime
// hands on; quitting is SIGTERM.
class LinuxAppBundles final : public AppBundles {
public:
    // `roots`: the application folders searched for copies of an identifier. A property list that
    // cannot be read is written to `log`.
    LinuxAppBundles(Log& log, std::vector<std::string> roots, std::string procRoot = "/proc");

    std::optional<PropertyValue::Dictionary> readPropertyList(const std::string& path) const override;
    std::vector<std::string> applicationPaths(const std::string& bundleID) const override;
    std::optional<Date> lastUsedDate(const std::string& bundlePath) const override;
    std::vector<RunningBundle> runningBundles() const override;
    Done<std::error_code> terminate(std::int32_t pid) override;

    // The bundle a program path lies in when it is "<X.app>/Contents/MacOS/<program>".
    static std::optional<std::string> bundleOfProgram(const std::string& programPath);

private:
    Log& log_;
    const std::vector<std::string> roots_;
    const std::string procRoot_;
};

} // namespace corvella::host
