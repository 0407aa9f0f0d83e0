/*
 * Checks two separate lookups about network links: which interface carries the default route in a
 * Linux route table, and which hardware port name suits a link. Both work on values passed in, a
 * table text or a few facts, so the cases need no real network.
 */
#include "CorvellaCore/System/NetworkLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

// The route table of a virtual machine, as the kernel wrote it (its lines end in spaces).
const std::string machineRoutes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT"
    "                                                       \n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0"
    "                                                                               \n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0"
    "                                                                               \n";

// A plain header without the padding and doubled tabs of the real table, so both spacings are
// covered.
const std::string header =
    "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";

TEST(NetworkLinksTest, FindsTheInterfaceOfTheDefaultRoute) {
    struct Case {
        std::string name;
        std::string table;
        std::optional<std::string> expected;
    };
    // A row qualifies when destination and mask are both zero and the lowest flag bit, which marks
    // a route as up, is set: 0003 and 0001 have it, 0002 does not. Among those rows the lowest
    // metric wins, so 100 beats 600. A negative metric makes a row malformed, which is why ppp0
    // with -1 loses to eth1 with 7. Without the header line the text is refused, even if its row
    // would qualify.
    const Case cases[] = {
        {"a real table", machineRoutes, "eth0"},
        {"the lowest metric wins",
         header + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "enp3s0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "enp3s0"},
        {"equal metrics: the first",
         header + "a\t00000000\t0\t0003\t0\t0\t5\t00000000\t0\t0\t0\n"
                  "b\t00000000\t0\t0003\t0\t0\t5\t00000000\t0\t0\t0\n",
         "a"},
        {"a route that is down is no route", header + "eth0\t00000000\t0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt},
        {"only local routes", header + "eth0\t000200C0\t0\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", std::nullopt},
        {"a default destination with a mask is not the default route",
         header + "eth0\t00000000\t0\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n", std::nullopt},
        {"malformed lines are passed over",
         header + "eth0\t00000000\n" + "bad\tZZZZZZZZ\t0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n" +
             "ppp0\t00000000\t0\t0003\t0\t0\t-1\t00000000\t0\t0\t0\n" +
             "eth1\t00000000\t0\t0003\t0\t0\t7\t00000000\t0\t0\t0\n",
         "eth1"},
        {"only the header", header, std::nullopt},
        {"empty", "", std::nullopt},
        {"not a route table", "eth0\t00000000\t0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkLinks::defaultRouteInterface(c.table), c.expected) << c.name;
}

TEST(NetworkLinksTest, NamesTheHardwarePortOfALink) {
    using Facts = NetworkLinks::LinkFacts;
    // The first fact settles Wi-Fi by itself, whatever the type and device say, as the next line
    // shows with both absent.
    EXPECT_EQ(NetworkLinks::hardwarePort(Facts{true, 1, true}), "Wi-Fi");
    EXPECT_EQ(NetworkLinks::hardwarePort(Facts{true, std::nullopt, false}), "Wi-Fi");
    // Ethernet needs both type 1 and a device; the cases below take away one of them at a time.
    EXPECT_EQ(NetworkLinks::hardwarePort(Facts{false, 1, true}), "Ethernet");
    // A bridge or a virtual Ethernet pair has no device; a tunnel is of another type.
    EXPECT_EQ(NetworkLinks::hardwarePort(Facts{false, 1, false}), std::nullopt);
    EXPECT_EQ(NetworkLinks::hardwarePort(Facts{false, 65534, true}), std::nullopt);
    EXPECT_EQ(NetworkLinks::hardwarePort(Facts{false, std::nullopt, true}), std::nullopt);
}

} // namespace
} // namespace corvella
