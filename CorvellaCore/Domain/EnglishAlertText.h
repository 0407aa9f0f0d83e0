#pragma once

#include "CorvellaCore/Domain/AlertTextLocalizing.h"

#include <string>
#include <vector>

namespace corvella {

// The fixed English wording of the scheduler's notifications. Integers are plain decimal (no
// grouping, a leading "-" when negative); the freed amount is inserted unchanged.
class EnglishAlertText final : public AlertTextLocalizing {
public:
    AlertText text(const AlertMessage& message) const override;

    // The pieces, shared with the translated wording so both routes agree in English.
    static constexpr const char* cleanupTitle = "Scheduled cleanup finished";
    static constexpr const char* hotTitle = "Your computer is running hot";
    static constexpr const char* batteryTitle = "Battery low";

    static std::string cleanupMovedSentence(const std::string& freed, std::int64_t locations);
    static std::string notFullyClearedSentence(const std::vector<std::string>& skipped);
    static std::string joinedNames(const std::vector<std::string>& names);
    static std::string hotBody(std::int64_t celsius, std::int64_t thresholdCelsius);
    static std::string batteryBody(std::int64_t percent);
};

} // namespace corvella
