/*
 * Checks the small rules carried by the system value types: sorting sensors into categories by
 * name, finding the hottest reading, judging battery health, working out used volume space and
 * comparing whole SystemStats values. The inputs are plain literals, and no system service is
 * read. The cases centre on which rule wins when several could apply, and on figures that make no
 * sense, such as a zero design capacity or more free space than the volume holds.
 */
#include "CorvellaCore/System/BatteryHealth.h"
#include "CorvellaCore/System/SystemStats.h"
#include "CorvellaCore/System/TemperatureReading.h"
#include "CorvellaCore/System/VolumeUsage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvella {
namespace {

using Category = TemperatureReading::Category;

TEST(SystemRecordsTest, SensorNamesGiveTheirCategory) {
    // Matching ignores case, and the processor rules come before the GPU rule, so "soc gpu" counts
    // as a processor sensor. A name that matches nothing, the empty one included, is a system
    // sensor.
    const std::pair<const char*, Category> cases[] = {
        {"PMU tdie3", Category::cpu},     {"Tdie", Category::cpu},
        {"PMU2 pACC MTR", Category::cpu}, {"eACC MTR Temp", Category::cpu},
        {"CPU Package", Category::cpu},   {"SOC MTR Temp Sensor1", Category::cpu},
        {"soc gpu", Category::cpu},       {"GPU MTR Temp", Category::gpu},
        {"Gas Gauge", Category::battery}, {"Battery Pack", Category::battery},
        {"NAND CH0", Category::system},   {"", Category::system},
    };
    for (const auto& [name, category] : cases)
        EXPECT_EQ(TemperatureReading::categoryForSensorNamed(name), category) << name;
}

TEST(SystemRecordsTest, CategoryTextIsExact) {
    // Each category's text must read back as the same category. Parsing is strict: neither other
    // capitals nor a trailing space is accepted.
    for (Category category : TemperatureReading::allCategories)
        EXPECT_EQ(temperatureCategoryFromString(toString(category)), category);
    EXPECT_EQ(temperatureCategoryFromString("CPU"), std::nullopt);
    EXPECT_EQ(temperatureCategoryFromString("cpu "), std::nullopt);
}

TEST(SystemRecordsTest, ReadingIdDefaultsToTheName) {
    EXPECT_EQ(TemperatureReading("Tdie", 40, Category::cpu).id, "Tdie");
    EXPECT_EQ(TemperatureReading("Tdie", 40, Category::cpu, "3").id, "3");
}

TEST(SystemRecordsTest, HottestOfACategory) {
    const std::vector<TemperatureReading> cpuOnly = {{"a", 70, Category::cpu}};
    EXPECT_EQ(hottest({}, Category::gpu), std::nullopt);
    EXPECT_EQ(hottest(cpuOnly, Category::gpu), std::nullopt);
    // The processor reading of 90 is the highest of all and must not leak into the GPU result.
    const std::vector<TemperatureReading> mixed = {
        {"g1", 41.5, Category::gpu}, {"c", 90, Category::cpu}, {"g2", 63.0, Category::gpu}};
    EXPECT_EQ(hottest(mixed, Category::gpu), 63.0);
}

TEST(SystemRecordsTest, BatteryCapacityAndCondition) {
    struct Case {
        std::int64_t full;
        std::int64_t design;
        std::optional<int> percent;
    };
    // The percentage is rounded and then capped: 3974 / 5000 = 79.48 gives 79, 3975 gives 79.5 and
    // so 80, and 5600 gives 112, held at 100. A full capacity of 0 is a valid 0 percent, but a
    // negative one, or a design capacity of zero or less, gives no figure.
    const Case cases[] = {
        {4000, 5000, 80}, {3974, 5000, 79},        {3975, 5000, 80},         {5600, 5000, 100},
        {0, 5000, 0},     {4000, 0, std::nullopt}, {-1, 5000, std::nullopt}, {4000, -5, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(BatteryHealth::maxCapacityPercentOf(c.full, c.design), c.percent)
            << c.full << "/" << c.design;

    using Condition = BatteryHealth::Condition;
    // Service is advised below 80 percent, and 80 itself is still normal. An unknown percentage
    // does not raise the advice, while a true flag does so even at 100.
    EXPECT_EQ(BatteryHealth::conditionOf(false, 79), Condition::serviceRecommended);
    EXPECT_EQ(BatteryHealth::conditionOf(false, 80), Condition::normal);
    EXPECT_EQ(BatteryHealth::conditionOf(false, std::nullopt), Condition::normal);
    EXPECT_EQ(BatteryHealth::conditionOf(true, 100), Condition::serviceRecommended);
}

TEST(SystemRecordsTest, VolumeUsageNeverGoesBelowZero) {
    const VolumeUsage half{"/", "root", 200, 50, true};
    EXPECT_EQ(half.usedBytes(), 150u);
    EXPECT_DOUBLE_EQ(half.usedPercent(), 75.0);
    // Free space exceeds the total here; unsigned 100 - 150 would wrap to a huge number, so used
    // space has to stop at 0.
    const VolumeUsage overFull{"/m", "m", 100, 150, false};
    EXPECT_EQ(overFull.usedBytes(), 0u);
    EXPECT_EQ(overFull.usedPercent(), 0.0);
    EXPECT_EQ((VolumeUsage{"/e", "e", 0, 0, false}.usedPercent()), 0.0);
}

TEST(SystemRecordsTest, StatsCompareEveryFieldByValue) {
    SystemStats a;
    EXPECT_EQ(a.memoryPressureLevel, 1);
    EXPECT_EQ(a.thermalStateRawValue, 0);
    EXPECT_FALSE(a.networkConnected);
    a.temperatures = {{"Tdie", 50, Category::cpu, "0"}};
    SystemStats b = a;
    EXPECT_EQ(a, b);
    // The change sits inside a vector element, so equality has to reach down into the readings.
    b.temperatures[0].name = "Tctl";
    EXPECT_NE(a, b);

    SystemStats nan;
    // NaN is unequal to itself, so stats that hold one differ even from their own copy. Code that
    // compares two values to detect a change will see one every time.
    nan.cpuPercent = std::nan("");
    const SystemStats copy = nan;
    EXPECT_NE(nan, copy);
}

} // namespace
} // namespace corvella
