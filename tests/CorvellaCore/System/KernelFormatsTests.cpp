/*
 * Checks the parsers for text formats of the Linux kernel and its surroundings: mount tables,
 * escaped labels, PCI names, processor lists and sensor names. Sample text goes in as a string and
 * the parsed values are compared directly. Where input can't be used, the mount parser skips the
 * line, the label decoder keeps the text, and the PCI and processor functions return no value.
 */
#include "CorvellaCore/System/KernelFormats.h"

#include <gtest/gtest.h>

namespace corvella::KernelFormats {
namespace {

TEST(KernelFormatsTest, MountInfoLines) {
    // The number of optional fields before the lone "-" varies: one, two and none here. The type
    // and source must therefore be found from that separator, not by a fixed column. \040 is an
    // octal escape for a space.
    const char* text = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                       "30 22 8:17 / /media/My\\040Disk rw,nosuid master:3 shared:9 - vfat /dev/sdb1 rw\n"
                       "31 22 0:5 / /proc rw - proc proc rw\n"
                       "broken line\n";
    const std::vector<MountEntry> expected = {{"8:2", "/", "ext4", "/dev/sda2"},
                                              {"8:17", "/media/My Disk", "vfat", "/dev/sdb1"},
                                              {"0:5", "/proc", "proc", "proc"}};
    EXPECT_EQ(parseMountInfo(text), expected);
    EXPECT_EQ(decodeLabel("My\\x20Disk"), "My Disk");
    // A hex escape needs two digits, so this cut-off one stays as it is.
    EXPECT_EQ(decodeLabel("odd\\x2"), "odd\\x2");
}

TEST(KernelFormatsTest, PciDeviceNames) {
    // Indentation carries the structure: no tab for a vendor, one for its device and two for a
    // subsystem, which must not be taken for a device.
    const char* ids = "# comment\n"
                      "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
                      "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
                      "\t\t1002 0e3a  Radeon RX 6900 XT\n"
                      "8086  Intel Corporation\n"
                      "\t9a49  TigerLake-LP GT2 [Iris Xe Graphics]\n";
    // A vendor's bracketed short name replaces the long one, while the device keeps its brackets.
    // The identifier's trailing line feed is ignored.
    EXPECT_EQ(pciDeviceName(ids, "0x1002", "0x73bf\n"), "AMD/ATI Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
    EXPECT_EQ(pciDeviceName(ids, "0x8086", "0x9A49"),
              "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]");
    // With a known vendor, an unknown device still gets a name made from its number; an unknown
    // vendor gives none.
    EXPECT_EQ(pciDeviceName(ids, "0x8086", "0x1234"), "Intel Corporation device 1234");
    EXPECT_EQ(pciDeviceName(ids, "0x10de", "0x1234"), std::nullopt);
    EXPECT_EQ(pciDeviceName(ids, "junk", "0x1234"), std::nullopt);
}

TEST(KernelFormatsTest, ProcessorListsAndHybridLevels) {
    EXPECT_EQ(parseCPUList("0-3,8,10-11\n"), (std::vector<int>{0, 1, 2, 3, 8, 10, 11}));
    // An empty list is valid and differs from the missing value that malformed text gives.
    EXPECT_EQ(parseCPUList(""), std::vector<int>{});
    EXPECT_EQ(parseCPUList("3-1"), std::nullopt);
    EXPECT_EQ(parseCPUList("a"), std::nullopt);

    // Numbers in the first list must come before those in the second, and the result gives the
    // second list's size first: 2, then 4. Interleaved or empty lists give no levels.
    EXPECT_EQ(hybridLevels({0, 1, 2, 3}, {4, 5}), (HybridLevels{2, 4}));
    // Performance cores numbered first (as on hybrid Intel processors): no levels.
    EXPECT_EQ(hybridLevels({4, 5, 6, 7}, {0, 1, 2, 3}), std::nullopt);
    EXPECT_EQ(hybridLevels({0, 2}, {1, 3}), std::nullopt);
    EXPECT_EQ(hybridLevels({}, {0, 1}), std::nullopt);
}

TEST(KernelFormatsTest, SensorNamesCarryAHintOfThePart) {
    // The hint in front comes from the chip's name, and a chip that matches none, such as nvme,
    // gets no prefix.
    EXPECT_EQ(hwmonSensorName("coretemp", "Package id 0"), "CPU coretemp Package id 0");
    EXPECT_EQ(hwmonSensorName("k10temp", "Tctl"), "CPU k10temp Tctl");
    EXPECT_EQ(hwmonSensorName("amdgpu", "edge"), "GPU amdgpu edge");
    EXPECT_EQ(hwmonSensorName("BAT0", "temp1"), "Battery BAT0 temp1");
    EXPECT_EQ(hwmonSensorName("nvme", "Composite"), "nvme Composite");
    EXPECT_TRUE(isSkippedMonitor("drivetemp"));
    EXPECT_FALSE(isSkippedMonitor("nvme"));
}

} // namespace
} // namespace corvella::KernelFormats
