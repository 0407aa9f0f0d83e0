#pragma once

#include "Host/ChildProcesses.h"
#include "Host/Clock.h"
#include "Host/ExtendedAttributes.h"
#include "Host/FileOperations.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"
#include "Host/Notifications.h"
#include "Host/Paths.h"
#include "Host/ScreenColorSampler.h"
#include "Host/SleepWake.h"
#include "Host/UserDefaults.h"

namespace corvella::host {

// Every service of the operating system as the program sees it. `main()` installs the Linux
// host; tests install a simulated one.
struct Host {
    MainQueue& mainQueue;
    Clock& clock;
    Paths& paths;
    UserDefaults& userDefaults;
    Log& log;
    ScreenColorSampler& screenColorSampler;
    ChildProcesses& childProcesses;
    ExtendedAttributes& extendedAttributes;
    FileOperations& fileOperations;
    Notifications& notifications;
    SleepWake& sleepWake;
};

// The installed host. Calling it before `install` is a programming error and aborts.
Host& current();
// Installs `host` as the current one; the caller keeps it alive while it is installed.
void install(Host* host);

} // namespace corvella::host
