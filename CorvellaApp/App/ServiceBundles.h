/*
 * Hands each feature a narrow bundle of the services it uses, picked out of the one host object.
 * The functions keep no state and make no service of their own, so bundles filled from the same
 * host share its services.
 */
#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaApp/QuickConvert/QuickConvertServices.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Windows/WindowEnvironment.h"
#include "Host/Host.h"

// The bundles of services the features take, filled from the whole host. The bundles hold
// references: each lives no longer than `host`.
namespace corvella::ServiceBundles {

inline ExtractServices extract(host::Host& host) {
    // C++20 wants designated initializers in the order the struct declares its members, so a new
    // service goes in at its declared place.
    return {.mainQueue = host.mainQueue,
            .executor = host.executor,
            .fileTree = host.fileTree,
            .fileOperations = host.fileOperations,
            .childProcesses = host.childProcesses,
            .extendedAttributes = host.extendedAttributes,
            .paths = host.paths,
            .defaultApplications = host.defaultApplications,
            .workspace = host.workspace,
            .log = host.log};
}

inline QuickConvertServices quickConvert(host::Host& host) {
    // The order differs from the one in extract() because it follows this struct's own
    // declaration; the two lists cannot simply be made alike.
    return {.mainQueue = host.mainQueue,
            .executor = host.executor,
            .fileOperations = host.fileOperations,
            .childProcesses = host.childProcesses,
            .workspace = host.workspace,
            .defaultApplications = host.defaultApplications,
            .paths = host.paths,
            .log = host.log};
}

inline SystemViewModel::Services system(host::Host& host) {
    // `processTable` and `processes` are two separate services of the host, and this bundle takes
    // both.
    return {.systemReadings = host.systemReadings,
            .networkInterfaces = host.networkInterfaces,
            .processTable = host.processTable,
            .clock = host.clock,
            .executor = host.executor,
            .mainQueue = host.mainQueue,
            .workspace = host.workspace,
            .processes = host.processes};
}

// What the window tools stand on: the host's desktop services with these permissions and stage
// manager.
inline WindowEnvironment windows(host::Host& host, Permissions& permissions, StageManager& stageManager) {
    // The permissions and the stage manager come from the caller rather than the host, so they too
    // have to outlive the returned bundle.
    return {.permissions = permissions,
            .stageManager = stageManager,
            .workspace = host.workspace,
            .accessibility = host.accessibility,
            .windowServer = host.windowServer,
            .mainQueue = host.mainQueue,
            .clock = host.clock,
            .log = host.log};
}

} // namespace corvella::ServiceBundles
