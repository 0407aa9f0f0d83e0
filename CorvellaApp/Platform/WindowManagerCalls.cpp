/*
 * Wraps window server, accessibility and hot key functions as std::function values that are empty
 * where the host does not offer the function, and builds larger operations on them. A caller must
 * test a wrapper before calling it, since calling an empty std::function throws. The wrappers
 * capture the host object by reference, so it must outlive them. The desktop queries fetch a
 * connection id and pass it to the query wrapper, windowElement tries tokens until one leads to
 * the wanted window, and focusWindow turns a pid into a serial number that its later calls are
 * addressed to.
 */
#include "CorvellaApp/Platform/WindowManagerCalls.h"

namespace corvella::WindowManagerCalls {

namespace {

using Function = host::WindowServer::Function;

// The space mask that asks for every desktop a window is on.
constexpr std::int32_t allSpacesMask = 7;
// The element ids a remote token is tried with.
constexpr std::uint64_t remoteElementIds = 2000;
// How long a window element may take to answer.
constexpr float elementTimeout = 0.3f;
// Front-process option: bring only the given window forward.
constexpr std::uint32_t frontWindowOnly = 0x200;

// Writes the low `size` bytes, lowest first: 0x1234 with size 4 becomes 34 12 00 00. The buffer
// must have room for them, and `size` must not exceed 8, because shifting a 64-bit value by 64 or
// more is undefined.
void putLittleEndian(std::uint8_t* bytes, std::uint64_t value, int size) {
    for (int index = 0; index < size; ++index)
        bytes[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

} // namespace

std::function<std::int32_t(std::int32_t, bool)> setSymbolicHotKey(host::SymbolicHotKeys& keys) {
    if (!keys.canSetEnabled())
        return {};
    return [&keys](std::int32_t hotKey, bool enabled) { return keys.setEnabled(hotKey, enabled); };
}

std::function<bool(std::int32_t)> isSymbolicHotKeyEnabled(host::SymbolicHotKeys& keys) {
    if (!keys.canReadEnabled())
        return {};
    return [&keys](std::int32_t hotKey) { return keys.isEnabled(hotKey); };
}

// Availability is checked once, when the wrapper is made; the connection id is asked for anew at
// each call.
std::function<std::int32_t()> mainConnection(host::WindowServer& windows) {
    if (!windows.has(Function::mainConnection))
        return {};
    return [&windows] { return windows.mainConnection(); };
}

std::function<std::optional<PropertyValue>(std::int32_t, std::int32_t, const PropertyValue&)>
copySpacesForWindows(host::WindowServer& windows) {
    if (!windows.has(Function::copySpacesForWindows))
        return {};
    return [&windows](std::int32_t connection, std::int32_t mask, const PropertyValue& list) {
        return windows.copySpacesForWindows(connection, mask, list);
    };
}

std::function<std::uint64_t(std::int32_t)> getActiveSpace(host::WindowServer& windows) {
    if (!windows.has(Function::getActiveSpace))
        return {};
    return [&windows](std::int32_t connection) { return windows.activeSpace(connection); };
}

std::function<std::optional<PropertyValue>(std::int32_t)>
copyManagedDisplaySpaces(host::WindowServer& windows) {
    if (!windows.has(Function::copyManagedDisplaySpaces))
        return {};
    return [&windows](std::int32_t connection) { return windows.copyManagedDisplaySpaces(connection); };
}

// The error is passed on with its kind, which windowElement needs to tell an application that does
// not answer from an element that is merely the wrong one.
std::function<Expected<std::uint32_t, host::AXError>(const host::AXElement&)> axGetWindow(host::Accessibility& ax) {
    if (!ax.hasWindowNumberLookup())
        return {};
    return [&ax](const host::AXElement& element) { return ax.windowNumber(element); };
}

std::function<std::optional<host::AXElement>(const std::vector<std::uint8_t>&)>
axFromRemoteToken(host::Accessibility& ax) {
    if (!ax.hasRemoteTokenLookup())
        return {};
    return [&ax](const std::vector<std::uint8_t>& token) { return ax.createWithRemoteToken(token); };
}

// The serial number comes back through the reference; the returned integer is a status, and
// focusWindow takes anything but zero as failure.
std::function<std::int32_t(std::int32_t, host::ProcessSerialNumber&)>
getProcessForPID(host::WindowServer& windows) {
    if (!windows.has(Function::getProcessForPID))
        return {};
    return [&windows](std::int32_t pid, host::ProcessSerialNumber& serial) {
        return windows.processForPid(pid, serial);
    };
}

std::function<std::int32_t(const host::ProcessSerialNumber&, std::uint32_t, std::uint32_t)>
setFrontProcess(host::WindowServer& windows) {
    if (!windows.has(Function::setFrontProcessWithOptions))
        return {};
    return [&windows](const host::ProcessSerialNumber& serial, std::uint32_t window, std::uint32_t options) {
        return windows.setFrontProcessWithOptions(serial, window, options);
    };
}

std::function<std::int32_t(const host::ProcessSerialNumber&, const std::array<std::uint8_t, 248>&)>
postEventRecord(host::WindowServer& windows) {
    if (!windows.has(Function::postEventRecord))
        return {};
    return [&windows](const host::ProcessSerialNumber& serial, const std::array<std::uint8_t, 248>& record) {
        return windows.postEventRecord(serial, record);
    };
}

std::function<std::int32_t(std::int32_t)> responsiblePID(host::WindowServer& windows) {
    if (!windows.has(Function::responsiblePID))
        return {};
    return [&windows](std::int32_t pid) { return windows.responsiblePid(pid); };
}

// The 20 bytes hold the pid at 0 to 3, zeros at 4 to 7, the marker at 8 to 11 and the element id
// at 12 to 19. windowElement depends on that last offset to change the id in place.
std::vector<std::uint8_t> remoteToken(std::int32_t pid, std::uint64_t elementId) {
    std::vector<std::uint8_t> token(20, 0);
    putLittleEndian(token.data(), static_cast<std::uint32_t>(pid), 4);
    putLittleEndian(token.data() + 8, remoteTokenMarker, 4);
    putLittleEndian(token.data() + 12, elementId, 8);
    return token;
}

// Only the phase at 0x08 and the window number at 0x3C to 0x3F vary between records; focusWindow
// depends on the phase's offset to reuse one record.
std::array<std::uint8_t, 248> windowEventRecord(std::uint32_t windowNumber, std::uint8_t phase) {
    std::array<std::uint8_t, 248> record{};
    record[0x04] = 0xF8;
    record[0x08] = phase;
    // Fills the 16 bytes 0x20 to 0x2F; the end is exclusive, so 0x30 stays zero.
    for (std::size_t index = 0x20; index < 0x30; ++index)
        record[index] = 0xFF;
    record[0x3A] = 0x10;
    putLittleEndian(record.data() + 0x3C, windowNumber, 4);
    return record;
}

std::optional<std::vector<DisplaySpaces>> displaySpaces(host::WindowServer& server) {
    const auto connection = mainConnection(server);
    const auto copy = copyManagedDisplaySpaces(server);
    if (!connection || !copy)
        return std::nullopt;
    const auto answer = copy(connection());
    if (!answer)
        return std::nullopt;
    return DisplaySpaces::parse(*answer);
}

// Asks for one window at a time, because an answer is read as a plain list of space ids that does
// not tell which window each belongs to. A window without a usable answer still gets an entry,
// with an empty list; no result at all means that a needed function is not available.
std::optional<std::map<std::uint32_t, std::vector<std::uint64_t>>>
spaces(host::WindowServer& server, const std::vector<std::uint32_t>& windows) {
    const auto connection = mainConnection(server);
    const auto copy = copySpacesForWindows(server);
    if (!connection || !copy)
        return std::nullopt;
    const std::int32_t id = connection();
    std::map<std::uint32_t, std::vector<std::uint64_t>> result;
    for (std::uint32_t window : windows) {
        // Widening to a signed 64-bit value keeps window numbers of 2^31 and above positive.
        const auto answer =
            copy(id, allSpacesMask, PropertyValue(PropertyValue::Array{PropertyValue(std::int64_t{window})}));
        std::vector<std::uint64_t> ids;
        if (answer && answer->array()) {
            for (const PropertyValue& space : *answer->array()) {
                // A number without a 64-bit value (not a number, 1e300) makes the list no list
                // of numbers.
                const std::optional<std::uint64_t> id = space.unsignedValue();
                if (!id) {
                    // Ids already collected are dropped too: 3, a text, 5 gives an empty list, not
                    // a partial one with 3.
                    ids.clear();
                    break;
                }
                ids.push_back(*id);
            }
        }
        result[window] = std::move(ids);
    }
    return result;
}

// Tries the element ids 0 to 1999 in order and returns the first element whose window number is
// `windowID`. Ids that give no element are skipped.
std::optional<host::AXElement> windowElement(host::Accessibility& ax, std::int32_t pid,
                                             std::uint32_t windowID) {
    const auto fromToken = axFromRemoteToken(ax);
    if (!fromToken)
        return std::nullopt;
    const auto getWindow = axGetWindow(ax);
    std::vector<std::uint8_t> token = remoteToken(pid, 0);
    for (std::uint64_t id = 0; id < remoteElementIds; ++id) {
        putLittleEndian(token.data() + 12, id, 8);
        const auto element = fromToken(token);
        if (!element)
            continue;
        (void)ax.setMessagingTimeout(*element, elementTimeout);
        if (!getWindow)
            continue;
        const auto number = getWindow(*element);
        if (number == windowID)
            return element;
        // An application that does not respond would use up the timeout again for each id left, in
        // the worst case 2000 times 0.3 seconds, or ten minutes, so the search ends here. Other
        // errors concern the one element, and the next id is tried.
        if (!number && number.kind() == host::AXError::cannotComplete)
            return std::nullopt;
    }
    return std::nullopt;
}

// All three functions are required up front, so nothing is brought forward when the events could
// not follow. True means that the process was found and the calls were made; their own results do
// not enter into it.
bool focusWindow(host::WindowServer& server, std::int32_t pid, std::uint32_t windowID) {
    const auto processForPid = getProcessForPID(server);
    const auto front = setFrontProcess(server);
    const auto post = postEventRecord(server);
    if (!processForPid || !front || !post)
        return false;
    host::ProcessSerialNumber serial{};
    if (processForPid(pid, serial) != 0)
        return false;
    front(serial, windowID, frontWindowOnly);
    auto record = windowEventRecord(windowID, 0x01);
    post(serial, record);
    // The second event differs from the first in its phase alone, so the record is changed in
    // place and sent again.
    record[0x08] = 0x02;
    post(serial, record);
    return true;
}

} // namespace corvella::WindowManagerCalls
