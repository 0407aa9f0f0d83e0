#pragma once

#include <compare>

namespace corvella {

// A point in time as seconds since 1 January 1970 00:00 UTC. Plain value; every stored time in
// the program uses this form.
struct Date {
    double secondsSince1970 = 0;

    static constexpr Date fromSecondsSince1970(double seconds) { return Date{seconds}; }

    constexpr Date addingSeconds(double seconds) const { return Date{secondsSince1970 + seconds}; }
    constexpr double secondsSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }

    auto operator<=>(const Date&) const = default;
    bool operator==(const Date&) const = default;
};

} // namespace corvella
