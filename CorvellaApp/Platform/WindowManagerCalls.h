#pragma once

#include "CorvellaCore/Switcher/DisplaySpaces.h"
#include "Host/Accessibility.h"
#include "Host/SymbolicHotKeys.h"
#include "Host/WindowServer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace corvella {

// The window manager's calls beyond the everyday ones (desktops, window numbers, focusing a window
// of another application, the desktop's own shortcuts), and four operations built on them. Each
// call may be missing on a desktop: the accessors hand out an empty function then, and every caller
// has a way to go on without it. They ask the service they are handed, whose binding looks each call
// up once for the life of the process.
namespace WindowManagerCalls {

// --- The functions, each empty when the system lacks it ---
std::function<std::int32_t(std::int32_t hotKey, bool enabled)> setSymbolicHotKey(host::SymbolicHotKeys& keys);
std::function<bool(std::int32_t hotKey)> isSymbolicHotKeyEnabled(host::SymbolicHotKeys& keys);
std::function<std::int32_t()> mainConnection(host::WindowServer& windows);
std::function<std::optional<PropertyValue>(std::int32_t connection, std::int32_t mask,
                                           const PropertyValue& windows)>
copySpacesForWindows(host::WindowServer& windows);
std::function<std::uint64_t(std::int32_t connection)> getActiveSpace(host::WindowServer& windows);
std::function<std::optional<PropertyValue>(std::int32_t connection)>
copyManagedDisplaySpaces(host::WindowServer& windows);
std::function<Expected<std::uint32_t, host::AXError>(const host::AXElement& element)>
axGetWindow(host::Accessibility& ax);
std::function<std::optional<host::AXElement>(const std::vector<std::uint8_t>& token)>
axFromRemoteToken(host::Accessibility& ax);
std::function<std::int32_t(std::int32_t pid, host::ProcessSerialNumber& serialNumber)>
getProcessForPID(host::WindowServer& windows);
std::function<std::int32_t(const host::ProcessSerialNumber&, std::uint32_t windowNumber,
                           std::uint32_t options)>
setFrontProcess(host::WindowServer& windows);
std::function<std::int32_t(const host::ProcessSerialNumber&, const std::array<std::uint8_t, 248>& record)>
postEventRecord(host::WindowServer& windows);
std::function<std::int32_t(std::int32_t pid)> responsiblePID(host::WindowServer& windows);

// --- The byte layouts handed to the functions ---
inline constexpr std::uint32_t remoteTokenMarker = 0x636F636F;
// The 20-byte token that names element `elementId` of process `pid`.
std::vector<std::uint8_t> remoteToken(std::int32_t pid, std::uint64_t elementId);
// The 248-byte window event record for `windowNumber`, with `phase` (1 or 2) at offset 0x08.
std::array<std::uint8_t, 248> windowEventRecord(std::uint32_t windowNumber, std::uint8_t phase);

// --- The operations ---
// The desktops of every display, in the window server's order; absent when a function is missing
// or the answer is not a list of dictionaries.
std::optional<std::vector<DisplaySpaces>> displaySpaces(host::WindowServer& server);
// The desktops that hold each window (one window-server call per window); absent when a function
// is missing.
std::optional<std::map<std::uint32_t, std::vector<std::uint64_t>>>
spaces(host::WindowServer& server, const std::vector<std::uint32_t>& windows);
// The accessibility element of one window of a process, also on a desktop not shown now.
std::optional<host::AXElement> windowElement(host::Accessibility& ax, std::int32_t pid,
                                             std::uint32_t windowID);
// Brings that window of that process to the front and makes it key; true when the process could
// be addressed.
bool focusWindow(host::WindowServer& server, std::int32_t pid, std::uint32_t windowID);

} // namespace WindowManagerCalls

} // namespace corvella
