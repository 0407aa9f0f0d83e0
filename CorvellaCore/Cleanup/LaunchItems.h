#pragma once

#include "CorvellaCore/Cleanup/LaunchItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::LaunchItems {

// The application bundle that holds the path (the outermost one, up to the first ".app/"), or the
// path itself when it names a bundle; none otherwise.
std::optional<std::string> appBundle(std::string_view path);

// Safe to pass to the job control tool: 1 to 255 characters of ASCII letters, digits, ".", "_", "-".
bool isValidLabel(std::string_view label);

// The job is the system's own.
bool isApple(std::string_view label);

// The job names an absolute program that is gone. `exists` is asked only about absolute programs.
bool isOrphan(const LaunchItem& item, const std::function<bool(const std::string&)>& exists);

// Label to process id from the "services" block of the job control tool's "print" text.
std::map<std::string, std::int64_t> loadedServices(std::string_view printText);

// Label to "switched off" from the "disabled services" block of its "print-disabled" text.
std::map<std::string, bool> disabledServices(std::string_view printDisabledText);

} // namespace corvella::LaunchItems
