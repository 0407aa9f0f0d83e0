/*
 * Builds the title and body of a scheduler notification from the values its message carries.
 * text() visits the message's variant and pairs a title constant with a body made by the static
 * piece functions. Those hold no state, so they can also be called on their own. Each inserted
 * integer goes through decimal().
 */
#include "CorvellaCore/Domain/EnglishAlertText.h"
#include "CorvellaCore/Domain/TextJoin.h"

#include <type_traits>

namespace corvella {

namespace {
std::string decimal(std::int64_t value) {
    return std::to_string(value);
}
} // namespace

// Exactly 1 takes the singular; 0 reads "0 locations."
std::string EnglishAlertText::cleanupMovedSentence(const std::string& freed, std::int64_t locations) {
    return "Moved " + freed + " to the Trash from " + decimal(locations) + (locations == 1 ? " location." : " locations.");
}

std::string EnglishAlertText::joinedNames(const std::vector<std::string>& names) {
    return joined(names, ", ");
}

std::string EnglishAlertText::notFullyClearedSentence(const std::vector<std::string>& skipped) {
    return "Not fully cleared: " + joinedNames(skipped) + ".";
}

std::string EnglishAlertText::hotBody(std::int64_t celsius, std::int64_t thresholdCelsius) {
    return decimal(celsius) + "\u00B0C (threshold " + decimal(thresholdCelsius) + "\u00B0C)";
}

std::string EnglishAlertText::batteryBody(std::int64_t percent) {
    return decimal(percent) + "% left \u2014 plug in the charger";
}

AlertText EnglishAlertText::text(const AlertMessage& message) const {
    return std::visit(
        [](const auto& m) -> AlertText {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, AlertMessage::CleanupFinished>) {
                std::string body = cleanupMovedSentence(m.freed, m.locations);
                // With nothing skipped the body stays one sentence, so notFullyClearedSentence()
                // never ends in an empty list here.
                if (!m.skipped.empty())
                    body += " " + notFullyClearedSentence(m.skipped);
                return {cleanupTitle, body};
            } else if constexpr (std::is_same_v<M, AlertMessage::SystemHot>) {
                return {hotTitle, hotBody(m.celsius, m.thresholdCelsius)};
            } else {
                // Takes whatever alternative is not named above, so a new message kind compiles
                // here only if it has a percent that fits.
                return {batteryTitle, batteryBody(m.percent)};
            }
        },
        message.value);
}

} // namespace corvella
