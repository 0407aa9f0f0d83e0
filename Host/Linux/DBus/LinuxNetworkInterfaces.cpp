/*
 * Answers questions about network interfaces from three sources: kernel text files below `root_`,
 * NetworkManager over D-Bus, and `getifaddrs`. The methods don't depend on each other and keep no
 * results, so each call reads the present state. What cannot be read comes back as absent, or is
 * left out of the list of counters. Only the file lookups follow `root_`; the wireless name and
 * the IPv4 address come from the bus and the running system even when a made-up tree is given.
 */
#include "Host/Linux/DBus/LinuxNetworkInterfaces.h"

#include "CorvellaCore/System/KernelText.h"
#include "CorvellaCore/System/NetworkLinks.h"
#include "Host/Linux/Files/KernelFile.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace corvella::host {

namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
    return KernelFile::read(path);
}

// Looks at the entry itself and does not follow a symbolic link, so a link whose target is gone
// still counts as present. A missing path gives false, not an exception.
bool isPresent(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// An interface name as the kernel allows it: no path separators, no "." or "..".
bool isInterfaceName(const std::string& name) {
    // `IFNAMSIZ` is 16 on Linux and includes the closing null, so 15 characters is the longest
    // name accepted. `hardwarePort` appends the name to a path, and a name such as "../x" would
    // lead out of the interface folder.
    return !name.empty() && name.size() < IFNAMSIZ && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

const QString networkManagerService = QStringLiteral("org.freedesktop.NetworkManager");
const QString networkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// One property of a NetworkManager object; absent on any error or time-out.
std::optional<QVariant> property(QDBusConnection& bus, const QString& path, const QString& interface,
                                 const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(networkManagerService, path, propertiesInterface,
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, LinuxNetworkInterfaces::busTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // `Get` wraps the property's value in a D-Bus variant; this takes the wrapping off, so callers
    // see the value itself.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

// D-Bus has no null object path, so "/" stands for "no object", for instance when a wireless
// device has no active access point. It is turned into an absent value here, so that no further
// call is made on it.
std::optional<QString> objectPath(const QVariant& value) {
    if (!value.canConvert<QDBusObjectPath>())
        return std::nullopt;
    const QString path = qvariant_cast<QDBusObjectPath>(value).path();
    if (path.isEmpty() || path == QStringLiteral("/"))
        return std::nullopt;
    return path;
}

// A byte array can arrive already converted or still as a marshalled `QDBusArgument`, which has to
// be streamed out. Other types give an absent value.
std::optional<QByteArray> bytes(const QVariant& value) {
    if (value.userType() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.canConvert<QDBusArgument>()) {
        QByteArray result;
        qvariant_cast<QDBusArgument>(value) >> result;
        return result;
    }
    return std::nullopt;
}

} // namespace

LinuxNetworkInterfaces::LinuxNetworkInterfaces(std::filesystem::path root,
                                               std::optional<QDBusConnection> systemBus)
    : root_(std::move(root)), systemBus_(std::move(systemBus)) {}

std::vector<InterfaceByteCounters> LinuxNetworkInterfaces::byteCounters() const {
    std::vector<std::filesystem::path> links;
    std::error_code error;
    // The forms taking an error code do not throw: a missing folder gives an empty list, and an
    // error midway ends the loop with the links found so far.
    for (std::filesystem::directory_iterator it(root_ / "sys/class/net", error), end; !error && it != end;
         it.increment(error))
        links.push_back(it->path());
    // A directory is listed in no particular order; sorting gives the counters the same order from
    // call to call.
    std::sort(links.begin(), links.end());

    constexpr std::uint64_t loopbackFlag = IFF_LOOPBACK;
    std::vector<InterfaceByteCounters> counters;
    for (const auto& link : links) {
        // "flags" is hexadecimal ("0x1003"); an interface whose flags cannot be read is counted.
        if (const auto flags = readText(link / "flags")) {
            const std::string_view text = KernelText::trimmed(*flags);
            if (text.starts_with("0x")) {
                std::uint64_t value = 0;
                // `from_chars` does not accept a "0x" prefix in base 16, so parsing starts behind
                // it.
                const char* first = text.data() + 2;
                const char* last = text.data() + text.size();
                const auto [end, failure] = std::from_chars(first, last, value, 16);
                // The number must fill the whole text to be trusted. "0x1003" has the loopback bit
                // (0x8) clear and is counted; "0x9" has it set and is skipped.
                if (failure == std::errc() && end == last && (value & loopbackFlag) != 0)
                    continue;
            }
        }
        const auto received = readText(link / "statistics/rx_bytes");
        const auto sent = readText(link / "statistics/tx_bytes");
        const auto receivedBytes = received ? KernelText::unsignedInteger(*received) : std::nullopt;
        const auto sentBytes = sent ? KernelText::unsignedInteger(*sent) : std::nullopt;
        // An interface can vanish between the listing and these reads. It is left out unless both
        // numbers are there, since a zero in their place would look like a counter that was reset.
        if (!receivedBytes || !sentBytes)
            continue;
        counters.push_back({link.filename().string(), *receivedBytes, *sentBytes});
    }
    return counters;
}

std::optional<std::string> LinuxNetworkInterfaces::defaultRouteInterface() const {
    const std::optional<std::string> table = readText(root_ / "proc/net/route");
    return table ? NetworkLinks::defaultRouteInterface(*table) : std::nullopt;
}

std::optional<std::string> LinuxNetworkInterfaces::hardwarePort(const std::string& interface) const {
    if (!isInterfaceName(interface))
        return std::nullopt;
    const std::filesystem::path link = root_ / "sys/class/net" / interface;
    if (!isPresent(link))
        return std::nullopt;
    NetworkLinks::LinkFacts facts;
    facts.wireless = isPresent(link / "wireless") || isPresent(link / "phy80211");
    facts.hasDevice = isPresent(link / "device");
    if (const auto type = readText(link / "type")) {
        // A value outside 0 to 65535 is dropped and `hardwareType` keeps its initial state: "1" is
        // stored as 1, while "70000" is ignored.
        if (const auto value = KernelText::integer(*type); value && *value >= 0 && *value <= 0xFFFF)
            facts.hardwareType = static_cast<int>(*value);
    }
    return NetworkLinks::hardwarePort(facts);
}

// Walks from the interface to its device, to the active access point, to the Ssid, and stops at
// the first step without a result. That is up to three blocking calls of at most 500 ms each, so a
// caller may wait about 1.5 seconds when NetworkManager is slow.
std::optional<std::string> LinuxNetworkInterfaces::wirelessNetworkName(const std::string& interface) const {
    if (!isInterfaceName(interface))
        return std::nullopt;
    QDBusConnection bus = systemBus_ ? *systemBus_ : QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;

    QDBusMessage call =
        QDBusMessage::createMethodCall(networkManagerService, networkManagerPath, networkManagerService,
                                       QStringLiteral("GetDeviceByIpIface"));
    call << QString::fromStdString(interface);
    const QDBusMessage device = bus.call(call, QDBus::Block, busTimeoutMs);
    if (device.type() != QDBusMessage::ReplyMessage || device.arguments().isEmpty())
        return std::nullopt;
    const std::optional<QString> devicePath = objectPath(device.arguments().constFirst());
    if (!devicePath)
        return std::nullopt;

    const auto accessPoint =
        property(bus, *devicePath, QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                 QStringLiteral("ActiveAccessPoint"));
    const std::optional<QString> accessPointPath = accessPoint ? objectPath(*accessPoint) : std::nullopt;
    if (!accessPointPath)
        return std::nullopt;

    const auto ssid =
        property(bus, *accessPointPath, QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"),
                 QStringLiteral("Ssid"));
    const std::optional<QByteArray> raw = ssid ? bytes(*ssid) : std::nullopt;
    if (!raw || raw->isEmpty())
        return std::nullopt;
    // Stateless decoding treats a character cut off at the end as an error at once, instead of
    // keeping it for a next piece. The bytes 43 C3, where C3 opens a two-byte character, therefore
    // give no name rather than a shortened one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder(*raw);
    if (decoder.hasError())
        return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> LinuxNetworkInterfaces::ipv4Address(const std::string& interface) const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::optional<std::string> address;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An entry may have no address at all, so the null check has to come before the family is
        // read. An interface appears once per address, which is why its entries of other families
        // are passed over.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name ||
            interface != entry->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) {
            address = text;
            // Leaves the loop and not the method, so that the list is still freed below.
            break;
        }
    }
    ::freeifaddrs(list);
    return address;
}

} // namespace corvella::host
