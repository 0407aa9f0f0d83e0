// The composition's objects are made once, on first use, from any thread; a debug build refuses an
// object that asks for itself while it is being made, where the release build would wait forever.
#include "CorvellaApp/App/MadeOnce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvella {
namespace {

struct Settings {
    int value = 0;
};

struct Store {
    Settings& settings;
};

TEST(MadeOnceTest, AnObjectIsMadeOnceWhoeverAsksAndWhatItAsksForIsMadeFirst) {
    MadeOnce<Settings> settings;
    MadeOnce<Store> store;
    std::atomic<int> settingsMade = 0;
    std::atomic<int> storesMade = 0;
    const auto makeSettings = [&] {
        ++settingsMade;
        return new Settings{.value = 7};
    };
    const auto makeStore = [&] {
        ++storesMade;
        return new Store{.settings = settings.get(makeSettings)};
    };
    EXPECT_EQ(settings.ifMade(), nullptr);

    std::vector<std::thread> threads;
    std::vector<Store*> seen(8, nullptr);
    for (std::size_t index = 0; index < seen.size(); ++index)
        threads.emplace_back([&, index] { seen[index] = &store.get(makeStore); });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(storesMade, 1);
    EXPECT_EQ(settingsMade, 1);
    for (Store* each : seen)
        EXPECT_EQ(each, store.ifMade());
    EXPECT_EQ(&store.ifMade()->settings, settings.ifMade());
    EXPECT_EQ(store.ifMade()->settings.value, 7);
    // Asked again, the object is the one made, and nothing is made again.
    EXPECT_EQ(&settings.get(makeSettings), settings.ifMade());
    EXPECT_EQ(settingsMade, 1);
    delete store.ifMade();
    delete settings.ifMade();
}

struct Navigation {};

// Two objects that each ask for the other while being made, as two accessors of the composition
// would.
struct Cycle {
    MadeOnce<Settings> settings;
    MadeOnce<Navigation> navigation;

    Settings& makeSettings() {
        return settings.get([this] {
            (void)makeNavigation();
            return new Settings;
        });
    }
    Navigation& makeNavigation() {
        return navigation.get([this] {
            (void)makeSettings();
            return new Navigation;
        });
    }
};

TEST(MadeOnceDeathTest, ACycleInTheMakingEndsTheProgramNamingEachObjectOnTheWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Cycle cycle;
            (void)cycle.makeSettings();
        },
        "a cycle in the making of the program's objects: corvella::\\(anonymous namespace\\)::Settings, "
        "which asks for corvella::\\(anonymous namespace\\)::Navigation, which asks for "
        "corvella::\\(anonymous namespace\\)::Settings");
    EXPECT_DEATH(
        {
            MadeOnce<Settings> itself;
            (void)itself.get([&itself] { return &itself.get([] { return new Settings; }); });
        },
        "a cycle in the making of the program's objects: .*Settings, which asks for .*Settings\n");
}

} // namespace
} // namespace corvella
