#pragma once

namespace corvella::host {
class ChildProcesses;
class DefaultApplications;
class Executor;
class ExtendedAttributes;
class FileOperations;
class FileTree;
class Log;
class MainQueue;
class Paths;
class Workspace;
} // namespace corvella::host

namespace corvella {

// What extraction uses of the operating system: the archives' files and folders, the programs that
// unpack them, the marks their items carry, the threads it runs on, where the program lives, the
// desktop's default applications and file manager, and the log. The composition fills it from the
// host; every service outlives what is given the bundle.
struct ExtractServices {
    host::MainQueue& mainQueue;
    host::Executor& executor;
    host::FileTree& fileTree;
    host::FileOperations& fileOperations;
    host::ChildProcesses& childProcesses;
    host::ExtendedAttributes& extendedAttributes;
    host::Paths& paths;
    host::DefaultApplications& defaultApplications;
    host::Workspace& workspace;
    host::Log& log;
};

} // namespace corvella
