/*
 * Exercises a result type that holds either a value or a failure made of a kind and a text. A
 * small parser supplies both outcomes; the tests then read them, compare them, move values out and
 * translate failures into another kind.
 */
#include "CorvellaCore/Domain/Expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <system_error>

namespace corvella {
namespace {

// Only empty text becomes a failure here. Other text goes to std::stoi, which throws when it finds
// no number, so callers pass digits or nothing.
Expected<int, std::error_code> parsedCount(const std::string& text) {
    if (text.empty())
        return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument), "no count given"};
    return std::stoi(text);
}

TEST(ExpectedTest, HoldsAValueOrTheFailureInItsPlaceAndHandsAMoveOnlyValueOn) {
    const auto counted = parsedCount("12");
    ASSERT_TRUE(counted.ok());
    EXPECT_EQ(*counted, 12);

    const auto refused = parsedCount("");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), std::errc::invalid_argument);
    EXPECT_EQ(refused.text(), "no count given");
    EXPECT_EQ(refused, parsedCount(""));
    EXPECT_NE(refused, counted);

    Expected<std::unique_ptr<int>, int> owned = std::make_unique<int>(5);
    // The move is required: value() on an lvalue could not hand out a unique_ptr, which cannot be
    // copied.
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 5);

    const Done<int> worked = done;
    const Done<int> failed = Failed<int>{3, "third step"};
    EXPECT_TRUE(worked.ok());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(failed.failure(), (Failed<int>{3, "third step"}));
}

TEST(ExpectedTest, AFailureIsHandedOnInAnotherKindAndAValuePassesUntouched) {
    enum class Step { counting };
    const auto inOwnTerms = [](const Failed<std::error_code>& failed) {
        return Failed<Step>{Step::counting, "counting: " + failed.text};
    };
    const Expected<int, Step> refused = parsedCount("").transformFailure(inOwnTerms);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), Step::counting);
    EXPECT_EQ(refused.text(), "counting: no count given");

    Expected<std::unique_ptr<int>, std::error_code> owned = std::make_unique<int>(7);
    // With a value present the failure translation has nothing to work on, and the pointer moves
    // through to the new type.
    auto handedOn = std::move(owned).transformFailure(
        [](const Failed<std::error_code>& failed) { return Failed<Step>{Step::counting, failed.text}; });
    ASSERT_TRUE(handedOn);
    EXPECT_EQ(**handedOn, 7);
}

} // namespace
} // namespace corvella
