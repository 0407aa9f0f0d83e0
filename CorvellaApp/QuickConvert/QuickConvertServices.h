#pragma once

namespace corvella::host {
class ChildProcesses;
class DefaultApplications;
class Executor;
class FileOperations;
class Log;
class MainQueue;
class Paths;
class Workspace;
} // namespace corvella::host

namespace corvella {

// What quick conversion uses of the operating system: the files it reads and writes, the threads it
// converts on, the processors it may use, the file manager, the desktop entry of "Open With" and
// where the program lives, and the log. The composition fills it from the host; every service
// outlives what is given the bundle.
struct QuickConvertServices {
    host::MainQueue& mainQueue;
    host::Executor& executor;
    host::FileOperations& fileOperations;
    host::ChildProcesses& childProcesses;
    host::Workspace& workspace;
    host::DefaultApplications& defaultApplications;
    host::Paths& paths;
    host::Log& log;
};

} // namespace corvella
