/*
 * Answers window server calls from the shared desktop, so a change made there shows in the next
 * answer. Apart from responsiblePid and showOnAllDesktops, the calls first record their name and
 * arguments in the desktop, before they can fail, so refused calls are recorded too. The queries
 * about spaces build their answers from the desktop's windows and displays unless a scripted
 * answer takes their place. Bringing a process to the front writes back to the desktop.
 */
#include "Host/Simulated/SimulatedWindowServer.h"

#include "CorvellaCore/Domain/WindowProperties.h"

#include <string>

namespace corvella::host {

namespace {

// The status of a process lookup for a process that does not exist.
constexpr std::int32_t processNotFound = -600;

// Takes digits from the lowest up and puts each in front, then goes on with zeros until
// minimumDigits is reached. hex(10, 2) first gives "a", then "0a", and returns "0x0a". The loop
// body runs at least once, so 0 gives "0x0" and not a bare prefix.
std::string hex(std::uint32_t value, int minimumDigits = 1) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0 || static_cast<int>(text.size()) < minimumDigits);
    return "0x" + text;
}

// The 64-bit parameter holds signed and unsigned 32-bit arguments alike, so large unsigned numbers
// are not recorded as negative.
std::string text(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

std::optional<PropertyValue> SimulatedWindowServer::windowList(std::uint32_t options,
                                                               std::uint32_t relativeToWindow) {
    desktop_.record("windowList " + text(options) + " " + text(relativeToWindow));
    // A null answer differs from the empty list that is returned when no window passes the
    // filters.
    if (!windowListAvailable)
        return std::nullopt;
    PropertyValue::Array list;
    for (const SimulatedWindow& window : desktop_.windows) {
        // The options add up: a window must pass the test of each bit that is set.
        // relativeToWindow counts only together with this bit.
        if ((options & optionIncludingWindow) && window.number != relativeToWindow)
            continue;
        if ((options & optionOnScreenOnly) && !window.onScreen)
            continue;
        // Desktop pictures and icons sit on layers below every ordinary window.
        if ((options & excludeDesktopElements) && window.layer < -1000)
            continue;
        // Null when no application has that pid; the window is still listed, without an owner
        // name.
        const SimulatedApplication* owner = desktop_.application(window.ownerPid);
        PropertyValue::Dictionary description{
            {WindowProperty::number, PropertyValue(std::int64_t{window.number})},
            {WindowProperty::ownerPid, PropertyValue(std::int64_t{window.ownerPid})},
            {WindowProperty::layer, PropertyValue(std::int64_t{window.layer})},
            {WindowProperty::isOnScreen, PropertyValue(window.onScreen)},
            {WindowProperty::alpha, PropertyValue(1.0)},
            {WindowProperty::bounds,
             PropertyValue(PropertyValue::Dictionary{
                 {WindowProperty::boundsX, PropertyValue(window.frame.x)},
                 {WindowProperty::boundsY, PropertyValue(window.frame.y)},
                 {WindowProperty::boundsWidth, PropertyValue(window.frame.width)},
                 {WindowProperty::boundsHeight, PropertyValue(window.frame.height)}})},
        };
        // An untitled window has no name entry at all, so readers must cope with a missing key,
        // not with an empty string.
        if (!window.title.empty())
            description[WindowProperty::name] = PropertyValue(window.title);
        if (owner)
            description[WindowProperty::ownerName] = PropertyValue(owner->name);
        list.emplace_back(std::move(description));
    }
    return PropertyValue(std::move(list));
}

std::optional<PropertyValue> SimulatedWindowServer::copySpacesForWindows(std::int32_t connection,
                                                                         std::int32_t mask,
                                                                         const PropertyValue& windowNumbers) {
    std::string asked;
    std::vector<std::uint32_t> numbers;
    // Anything but an array counts as no windows, and elements that are not integers are skipped.
    // Windows 12 and 30 are recorded as "[12,30]".
    if (const auto* list = windowNumbers.array())
        for (const PropertyValue& number : *list)
            if (auto value = number.integerValue()) {
                numbers.push_back(static_cast<std::uint32_t>(*value));
                asked += (asked.empty() ? "" : ",") + std::to_string(*value);
            }
    desktop_.record("copySpacesForWindows " + text(connection) + " " + text(mask) + " [" + asked + "]");
    // A scripted answer applies only when exactly one window is asked for. With two or more, the
    // desktop's own spaces are used even if some of those windows have a script.
    if (numbers.size() == 1)
        if (const auto scripted = spacesAnswers.find(numbers.front()); scripted != spacesAnswers.end())
            return scripted->second;
    PropertyValue::Array spaces;
    // Spaces are joined window by window without removing repeats: two windows that are both on
    // space 3 give [3, 3]. Unknown windows add nothing.
    for (std::uint32_t number : numbers)
        if (const SimulatedWindow* window = desktop_.window(number))
            for (std::uint64_t space : window->spaces)
                spaces.emplace_back(space);
    return PropertyValue(std::move(spaces));
}

std::uint64_t SimulatedWindowServer::activeSpace(std::int32_t connection) {
    desktop_.record("activeSpace " + text(connection));
    return desktop_.activeSpace;
}

// Gives one dictionary per display, in the desktop's order. The current space carries only its id,
// so a reader has to find that id under "Spaces" to learn its type, which is 4 for a full-screen
// space and 0 otherwise.
PropertyValue SimulatedWindowServer::displaysAnswer() const {
    PropertyValue::Array displays;
    for (const DisplaySpaces& display : desktop_.displays) {
        PropertyValue::Array spaces;
        for (const DisplaySpaces::Space& space : display.spaces)
            spaces.emplace_back(PropertyValue::Dictionary{
                {"id64", PropertyValue(space.id)}, {"type", PropertyValue(space.isFullScreen ? 4 : 0)}});
        displays.emplace_back(PropertyValue::Dictionary{
            {"Display Identifier", PropertyValue(display.display)},
            {"Current Space",
             PropertyValue(PropertyValue::Dictionary{{"id64", PropertyValue(display.current)}})},
            {"Spaces", PropertyValue(std::move(spaces))},
        });
    }
    return PropertyValue(std::move(displays));
}

std::optional<PropertyValue> SimulatedWindowServer::copyManagedDisplaySpaces(std::int32_t connection) {
    desktop_.record("copyManagedDisplaySpaces " + text(connection));
    // This tests whether a script is set; the scripted answer itself may be null and is passed on
    // as it is.
    if (managedDisplaySpacesAnswer)
        return *managedDisplaySpacesAnswer;
    return displaysAnswer();
}

// Puts the pid into the serial number, from which setFrontProcessWithOptions takes it back. On
// failure serialNumber keeps what the caller had in it.
std::int32_t SimulatedWindowServer::processForPid(std::int32_t pid, ProcessSerialNumber& serialNumber) {
    desktop_.record("processForPid " + text(pid));
    if (!desktop_.application(pid))
        return processNotFound;
    serialNumber = {0, static_cast<std::uint32_t>(pid)};
    return 0;
}

std::int32_t SimulatedWindowServer::setFrontProcessWithOptions(const ProcessSerialNumber& serialNumber,
                                                               std::uint32_t windowNumber,
                                                               std::uint32_t options) {
    desktop_.record("setFrontProcess " + text(serialNumber.low) + " " + text(windowNumber) + " " +
                    hex(options));
    const auto pid = static_cast<std::int32_t>(serialNumber.low);
    if (!desktop_.application(pid))
        return processNotFound;
    // The process comes to the front even if the window is unknown or belongs to another process;
    // then just the raising of the window is left out, and the call still returns 0.
    desktop_.frontmostPid = pid;
    if (const SimulatedWindow* window = desktop_.window(windowNumber); window && window->ownerPid == pid)
        desktop_.bringToFront(windowNumber);
    return 0;
}

std::int32_t SimulatedWindowServer::postEventRecord(const ProcessSerialNumber& serialNumber,
                                                    const std::array<std::uint8_t, 248>& record) {
    // The request text shows only the byte at offset 8, as two digits at least; postedRecords
    // keeps the whole record. The process is not looked up, so posting to an unknown one also
    // returns 0.
    desktop_.record("postEventRecord " + text(serialNumber.low) + " " + hex(record[0x08], 2));
    postedRecords.emplace_back(serialNumber, record);
    return 0;
}

// Falls back to the pid itself, both for an unknown process and for one with no responsible
// process set.
std::int32_t SimulatedWindowServer::responsiblePid(std::int32_t pid) {
    if (const SimulatedApplication* app = desktop_.application(pid); app && app->responsiblePid)
        return *app->responsiblePid;
    return pid;
}

Done<std::error_code> SimulatedWindowServer::showOnAllDesktops(std::uint64_t window) {
    onAllDesktopsRequests.push_back(window);
    return done;
}

} // namespace corvella::host
