#pragma once

#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/ScopedEnvironment.h"

#include <memory>
#include <optional>
#include <string>

namespace corvella::test {

// A display name that reaches no X server on any machine: it does not even parse as one.
inline constexpr const char* unreachableDisplayName = "corvella-test-no-display";

// An Xvfb server of a test alone; it tells its display number on its standard output when ready.
// Without Xvfb, or when it does not start, the name is empty (and the test skips).
class PrivateXServer {
public:
    PrivateXServer() {
        host::LinuxChildProcesses children;
        const auto xvfb = children.findExecutable("Xvfb");
        if (!xvfb)
            return;
        auto output = host::Pipe::make().value();
        host::ProcessLaunch launch;
        launch.executable = *xvfb;
        // -noreset: a server that resets when its last client leaves refuses connections for a moment,
        // while a test may be connecting afresh.
        launch.arguments = {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"};
        launch.standardOutput = output->writeEnd();
        server_ = children.start(launch).value();
        output->closeWrite();
        std::string number;
        char c = 0;
        while (output->read(&c, 1) == 1 && c != '\n')
            number += c;
        if (!number.empty())
            name_ = ":" + number;
    }
    ~PrivateXServer() {
        if (server_) {
            server_->terminate();
            server_->waitForExit();
        }
    }
    const std::string& name() const { return name_; }

private:
    std::shared_ptr<host::ChildProcess> server_;
    std::string name_;
};

// A private X server made this process's display while it lives: DISPLAY names it and
// WAYLAND_DISPLAY is unset, so the code under test reaches it through X11 and never the user's own
// display. Nothing is set when the server did not start (and the test skips).
class PrivateXDisplay {
public:
    PrivateXDisplay() {
        if (!started())
            return;
        display_.emplace("DISPLAY", server_.name());
        wayland_.emplace("WAYLAND_DISPLAY", std::nullopt);
    }
    bool started() const { return !server_.name().empty(); }
    const std::string& name() const { return server_.name(); }

private:
    PrivateXServer server_;
    std::optional<ScopedEnvironment> display_;
    std::optional<ScopedEnvironment> wayland_;
};

} // namespace corvella::test
