#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace corvella {

// One notification the scheduler posts, described by its kind and values. Two messages are equal
// when they are of the same kind with equal values (the skipped names in the same order).
struct AlertMessage {
    // A scheduled cleanup finished: the bytes moved to the Trash as byte-count text, the number of
    // locations the run was given, and the names of the locations not fully cleared.
    struct CleanupFinished {
        std::string freed;
        std::int64_t locations = 0;
        std::vector<std::string> skipped;
        bool operator==(const CleanupFinished&) const = default;
    };
    // The processor temperature reached the user's threshold, both in whole degrees Celsius.
    struct SystemHot {
        std::int64_t celsius = 0;
        std::int64_t thresholdCelsius = 0;
        bool operator==(const SystemHot&) const = default;
    };
    // The battery charge fell to the user's threshold while not charging, in whole percent.
    struct BatteryLow {
        std::int64_t percent = 0;
        bool operator==(const BatteryLow&) const = default;
    };

    std::variant<CleanupFinished, SystemHot, BatteryLow> value;

    static AlertMessage cleanupFinished(std::string freed, std::int64_t locations,
                                        std::vector<std::string> skipped) {
        return AlertMessage{CleanupFinished{std::move(freed), locations, std::move(skipped)}};
    }
    static AlertMessage systemHot(std::int64_t celsius, std::int64_t thresholdCelsius) {
        return AlertMessage{SystemHot{celsius, thresholdCelsius}};
    }
    static AlertMessage batteryLow(std::int64_t percent) { return AlertMessage{BatteryLow{percent}}; }

    bool operator==(const AlertMessage&) const = default;
};

} // namespace corvella
