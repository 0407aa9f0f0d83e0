/*
 * Tests the three readers of hardware figures on simulated devices: controller keys, thermal
 * sensors and the graphics accelerator. Each test sets up the device's answers, reads through the
 * real reader and compares the figures, the order or the error. Where the way to the figure
 * matters, the recorded requests or the number of searches are checked as well.
 */
#include "CorvellaApp/System/GPUStatsReader.h"
#include "CorvellaApp/System/HIDThermalReader.h"
#include "CorvellaApp/System/SMCReader.h"
#include "Host/Simulated/SimulatedSystemReadings.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvella {
namespace {

using host::SimulatedSystemReadings;
using Machine = SimulatedSystemReadings::Machine;
using SMCCodec::SMCError;

// Takes the error out of a result that must have failed, checking on the way that its text is the
// message of its kind. On a success it records a failure and returns a made-up error, so that the
// calling test can go on.
template <class T> SMCError errorOf(const Expected<T, SMCError>& result) {
    if (!result) {
        EXPECT_EQ(result.text(), result.kind().message());
        return result.kind();
    }
    ADD_FAILURE() << "no error";
    return SMCError::keyNotFound("none");
}

TEST(SMCReaderTest, ReadsKeyInfoThenBytes) {
    host::SimulatedSMCTransport transport;
    // The two bytes form 0x3080, which is 12416; divided by 256 that is 48.5.
    transport.setKey("TC0P", {"sp78", 2, {0x30, 0x80}});
    transport.setKey("LONG", {"ch8*", 40, std::vector<std::uint8_t>(32, 7)});
    SMCReader reader(transport);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.readFloatValue("TC0P"), 48.5);

    const std::vector<SMCCodec::Block> requests = transport.requests();
    // One value takes two calls: the first asks for the key's type and size, the second for its
    // bytes, using the size just learnt.
    ASSERT_EQ(requests.size(), 2u);
    // The key is sent with its last character first, so TC0P begins with P.
    EXPECT_EQ(requests[0][0], 'P');
    EXPECT_EQ(requests[0][42], SMCCodec::commandReadKeyInfo);
    const SMCCodec::Param read = SMCCodec::decodeParam(requests[1]);
    EXPECT_EQ(read.command, SMCCodec::commandReadBytes);
    EXPECT_EQ(read.dataSize, 2u);
    EXPECT_EQ(read.dataType, 0u) << "the read request carries the size and no type";

    // The key claims 40 bytes but an answer holds 32. The claimed size is kept as it is, while the
    // bytes stop at 32.
    const SMCReader::RawValue raw = reader.readRaw("LONG").value();
    EXPECT_EQ(raw.size, 40u);
    EXPECT_EQ(raw.bytes.size(), 32u);
    EXPECT_EQ(raw.type, "ch8*");
}

TEST(SMCReaderTest, Failures) {
    host::SimulatedSMCTransport transport;
    transport.setServiceMissing(true);
    SMCReader missing(transport);
    EXPECT_EQ(errorOf(missing.open()), SMCError::serviceNotFound());

    transport.setServiceMissing(false);
    transport.setOpenCode(5);
    // The same reader is opened again after its first failure and now reports the new cause with
    // its code.
    EXPECT_EQ(errorOf(missing.open()), SMCError::openFailed(5));

    transport.setOpenCode(0);
    SMCReader reader(transport);
    ASSERT_TRUE(reader.open());
    transport.setCallFailure("Tp09", -7);
    EXPECT_EQ(errorOf(reader.readFloatValue("Tp09")), SMCError::callFailed(-7));
    EXPECT_EQ(errorOf(reader.readFloatValue("NONE")), SMCError::keyNotFound("NONE"));
    transport.setKey("F0Ac", {"fpe2", 2, {1, 2}});
    // The key exists, but its type cannot be turned into a number. This is reported as a key not
    // found, with the type and size in the text to tell it from a key that is really absent.
    EXPECT_EQ(errorOf(reader.readFloatValue("F0Ac")), SMCError::keyNotFound("F0Ac (unhandled type 'fpe2', 2 bytes)"));
}

TEST(HIDThermalReaderTest, KeepsPlausibleValuesHottestFirst) {
    SimulatedSystemReadings readings;
    EXPECT_EQ(HIDThermalReader::make(readings), nullptr) << "sensors that cannot be enumerated";

    readings.update([](Machine& m) {
        // B has no temperature and is dropped, and the sensor without a name is shown as "Sensor".
        m.sensors =
            std::vector<host::ThermalSensorService>{{"A", "0"}, {"B", "1"}, {std::nullopt, "2"}, {"D", "3"},
                                                    {"E", "4"}, {"F", "5"}, {"G", "6"},          {"H", "7"}};
        // The limits themselves are out: 1.0 and 150.0 are dropped while 1.5 and 149.9 stay. The
        // value that is not a number has to go as well, since it would upset the sorting.
        m.sensorTemperatures = {{"0", 40},    {"2", 55},  {"3", 1.0},
                                {"4", 150.0}, {"5", 1.5}, {"6", std::numeric_limits<double>::quiet_NaN()},
                                {"7", 149.9}};
    });
    const auto reader = HIDThermalReader::make(readings);
    ASSERT_NE(reader, nullptr);
    using Category = TemperatureReading::Category;
    const std::vector<TemperatureReading> expected = {{"H", 149.9, Category::system, "7"},
                                                      {"Sensor", 55, Category::system, "2"},
                                                      {"A", 40, Category::system, "0"},
                                                      {"F", 1.5, Category::system, "5"}};
    EXPECT_EQ(reader->sample(), expected);

    readings.update([](Machine& m) {
        // With equal temperatures the sensors keep the order in which they were listed, so rows do
        // not swap places without a reason.
        m.sensors = std::vector<host::ThermalSensorService>{{"first", "a"}, {"second", "b"}};
        m.sensorTemperatures = {{"a", 48}, {"b", 48}};
    });
    const std::vector<TemperatureReading> ties = HIDThermalReader::make(readings)->sample();
    ASSERT_EQ(ties.size(), 2u);
    EXPECT_EQ(ties[0].name, "first");
}

TEST(GPUStatsReaderTest, ProbesAgainOnlyAfterLostStatistics) {
    SimulatedSystemReadings readings;
    readings.update([](Machine& m) {
        m.accelerator = "card0";
        m.acceleratorStatistics["card0"] = {{"Device Utilization %", 130}};
    });
    GPUStatsReader reader(readings);
    // 130 percent is passed on as read and not cut to 100.
    EXPECT_EQ(reader.read(), GPUStatsReader::Stats{130.0});

    readings.update([](Machine& m) {
        m.acceleratorStatistics["card0"] = {{"Device Utilization %", "busy"}};
    });
    // The statistics are there but hold no usable figure. That gives a result with an empty
    // utilization, not a missing result, and the accelerator found earlier is kept.
    EXPECT_EQ(reader.read(), GPUStatsReader::Stats{std::nullopt}) << "text is no utilization";
    EXPECT_EQ(readings.calls("findAccelerator"), 1);

    readings.update([](Machine& m) { m.acceleratorStatistics.clear(); });
    // This read finds the statistics gone and gives up the accelerator, but does not search yet.
    // The read after it makes the second search, which finds nothing.
    EXPECT_EQ(reader.read(), std::nullopt);
    readings.update([](Machine& m) { m.accelerator.reset(); });
    EXPECT_EQ(reader.read(), std::nullopt);
    EXPECT_EQ(readings.calls("findAccelerator"), 2) << "lost statistics: the next read looks again";
    EXPECT_EQ(reader.read(), std::nullopt);
    EXPECT_EQ(readings.calls("findAccelerator"), 2) << "an empty search is not repeated";
}

} // namespace
} // namespace corvella
