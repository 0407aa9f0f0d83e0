#include "tests/support/FakeSettingsSource.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

TEST(SettingsSourceTest, AnObservationSeesEveryChangeUntilItEnds) {
    test::FakeSettingsSource source;
    int calls = 0;
    host::Subscription observation = source.observe([&calls] { ++calls; });
    source.update([](AppSettings& settings) { settings.clipboardMaxItems = 100; });
    source.update([](AppSettings& settings) { settings.clipboardMaxItems = 100; }); // the same record
    EXPECT_EQ(calls, 1);
    observation.reset();
    source.update([](AppSettings& settings) { settings.clipboardMaxItems = 500; });
    EXPECT_EQ(calls, 1);
}

} // namespace
