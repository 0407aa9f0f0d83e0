#pragma once

#include <stdexcept>
#include <string>

namespace corvella {

// Base of every error that storage and services throw. `what()` is a message fit for the user;
// controllers catch these at their boundary.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace corvella
