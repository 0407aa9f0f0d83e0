#pragma once

namespace corvella {

namespace host {
class Accessibility;
class Clock;
class Log;
class MainQueue;
class WindowServer;
class Workspace;
} // namespace host

class Permissions;
class StageManager;

// What the window tools (the switcher, the Dock's clicks, the pins in front) all stand on: the
// permissions that let them reach other applications' windows, the stage manager that changes
// what a window's showing means, and the desktop's applications and windows. Each tool takes this
// beside what is its own. Every reference outlives the tools. Main thread only.
struct WindowEnvironment {
    Permissions& permissions;
    StageManager& stageManager;
    host::Workspace& workspace;
    host::Accessibility& accessibility;
    host::WindowServer& windowServer;
    host::MainQueue& mainQueue;
    host::Clock& clock;
    host::Log& log;
};

} // namespace corvella
