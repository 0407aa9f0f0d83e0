/*
 * Finds the interface that carries the default route and names the kind of port a link is. The
 * route table is split into lines and blank-separated columns, its heading is checked against the
 * expected positions, and the usable default routes then compete on their metric. Naming the port
 * is a separate decision made from facts the caller has gathered.
 */
#include "CorvellaCore/System/NetworkLinks.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace corvella::NetworkLinks {

namespace {

// Runs of blanks count as one separator, so no field is empty. The fields are views into the line
// and stay valid only as long as its text does.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = line.size();
        result.push_back(line.substr(start, end - start));
        at = end;
    }
    return result;
}

// The whole text must be digits of the given base; for base 16 that means no "0x" prefix, which
// from_chars does not accept.
std::optional<std::uint64_t> number(std::string_view text, int base) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The columns of the table, as its first line names them.
constexpr std::size_t interfaceColumn = 0;
constexpr std::size_t destinationColumn = 1;
constexpr std::size_t flagsColumn = 3;
constexpr std::size_t metricColumn = 6;
// The highest index in use, so a line with more fields than this has every column that is read.
constexpr std::size_t maskColumn = 7;
constexpr std::uint64_t routeIsUp = 0x1;

} // namespace

std::optional<std::string> defaultRouteInterface(std::string_view procNetRoute) {
    std::optional<std::string> best;
    std::uint64_t bestMetric = 0;
    bool header = true;
    while (!procNetRoute.empty()) {
        const std::size_t end = procNetRoute.find('\n');
        const std::string_view line = procNetRoute.substr(0, end);
        procNetRoute = end == std::string_view::npos ? std::string_view{} : procNetRoute.substr(end + 1);
        if (header) {
            // The first line names the columns; a table that does not start so is not one.
            const std::vector<std::string_view> names = fields(line);
            // Checking the names at their positions guards the fixed indexes below against a table
            // laid out differently.
            if (names.size() <= maskColumn || names[interfaceColumn] != "Iface" ||
                names[destinationColumn] != "Destination" || names[flagsColumn] != "Flags" ||
                names[metricColumn] != "Metric" || names[maskColumn] != "Mask")
                return std::nullopt;
            header = false;
            continue;
        }
        const std::vector<std::string_view> columns = fields(line);
        if (columns.size() <= maskColumn)
            continue;
        const auto destination = number(columns[destinationColumn], 16);
        const auto mask = number(columns[maskColumn], 16);
        const auto flags = number(columns[flagsColumn], 16);
        const auto metric = number(columns[metricColumn], 10);
        // A zero destination alone is not enough: the mask must be zero as well for the route to
        // match every address.
        if (!destination || !mask || !flags || !metric || *destination != 0 || *mask != 0 ||
            (*flags & routeIsUp) == 0)
            continue;
        // Strictly lower, so the first of equals stays: metrics 600, 100, 100 choose the second
        // line.
        if (!best || *metric < bestMetric) {
            best = std::string(columns[interfaceColumn]);
            bestMetric = *metric;
        }
    }
    return best;
}

std::optional<std::string> hardwarePort(const LinkFacts& link) {
    // Tested first because wireless links commonly report the Ethernet hardware type as well and
    // would otherwise be named "Ethernet".
    if (link.wireless)
        return "Wi-Fi";
    constexpr int ethernetHardware = 1;
    if (link.hardwareType == ethernetHardware && link.hasDevice)
        return "Ethernet";
    return std::nullopt;
}

} // namespace corvella::NetworkLinks
