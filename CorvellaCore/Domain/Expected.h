#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace corvella {

// An expected failure: what kind it is, and a text fit for the log or, where the caller says so,
// for the user. The kind is the error type of the operation (a `std::error_code` for files and
// processes, an enum of the feature's own outcomes).
template <typename Kind>
struct Failed {
    Kind kind;
    std::string text;

    bool operator==(const Failed&) const = default;
};

// What an operation that can fail for an ordinary reason returns: its value, or the expected
// failure that stands in its place (a file gone, a refusal, a cancelled run). The one way such
// failures travel across the Host boundary and through the features; exceptions stay for what
// should not happen. A `bool` answers a yes/no question and a `std::optional` says "there is none";
// neither stands for a failure.
template <typename T, typename Kind>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Failed<Kind> failed) : state_(std::in_place_index<1>, std::move(failed)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const& {
        assert(ok());
        return *std::get_if<0>(&state_);
    }
    T& value() & {
        assert(ok());
        return *std::get_if<0>(&state_);
    }
    T&& value() && {
        assert(ok());
        return std::move(*std::get_if<0>(&state_));
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // Only when !ok().
    const Failed<Kind>& failure() const {
        assert(!ok());
        return *std::get_if<1>(&state_);
    }
    const Kind& kind() const { return failure().kind; }
    const std::string& text() const { return failure().text; }

    // The same value, or the failure that `map` makes of this one (a `Failed` of another kind): for
    // a layer that hands a lower layer's failure on in its own terms.
    template <typename Map>
    auto transformFailure(Map&& map) && {
        using Other = std::decay_t<decltype(map(std::declval<const Failed<Kind>&>()))>;
        using Result = Expected<T, decltype(std::declval<Other>().kind)>;
        if (ok())
            return Result(std::move(*std::get_if<0>(&state_)));
        return Result(map(failure()));
    }

    bool operator==(const Expected&) const = default;

private:
    std::variant<T, Failed<Kind>> state_;
};

// Nothing to return but whether it worked: `return done;` or `return Failed<Kind>{kind, text};`.
struct Success {
    bool operator==(const Success&) const = default;
};
inline constexpr Success done{};

template <typename Kind>
using Done = Expected<Success, Kind>;

} // namespace corvella
