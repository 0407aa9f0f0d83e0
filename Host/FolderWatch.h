#pragma once

#include "Host/FileFailure.h"

#include <functional>
#include <string>
#include <vector>

namespace corvella::host {

// Tells when the direct contents of watched folders change (an entry made, removed or renamed, or
// the folder itself removed or moved). Main thread only; changes are reported on the main thread,
// gathered over a short latency, each changed folder once per report.
class FolderWatch {
public:
    using ChangeHandler = std::function<void(const std::vector<std::string>& changedFolders)>;

    virtual ~FolderWatch() = default;

    // Starts reporting to `handler`; fails when the system gives no way to watch (nothing is then
    // ever reported). Calling it again replaces the handler.
    virtual Done<std::error_code> start(double latencySeconds, ChangeHandler handler) = 0;
    // Watches exactly these folders from now on (missing ones are passed over), no longer the
    // others.
    virtual void setFolders(const std::vector<std::string>& folders) = 0;
};

} // namespace corvella::host
