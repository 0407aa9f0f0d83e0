#pragma once

#include <string>
#include <string_view>

namespace corvella::host {

enum class LogLevel { debug, info, error };

// The program's diagnostics, under the subsystem "com.morvantelsie.corvella" with one category per
// feature. Events are logged at the info level and failures at the error level.
class Log {
public:
    static constexpr std::string_view subsystem = "com.morvantelsie.corvella";

    virtual ~Log() = default;
    virtual void write(LogLevel level, std::string_view category, std::string_view message) = 0;

    void info(std::string_view category, std::string_view message) { write(LogLevel::info, category, message); }
    void error(std::string_view category, std::string_view message) { write(LogLevel::error, category, message); }
    void debug(std::string_view category, std::string_view message) { write(LogLevel::debug, category, message); }
};

// The categories of the program's log.
namespace LogCategory {
inline constexpr std::string_view app = "app";
inline constexpr std::string_view dock = "dock";
inline constexpr std::string_view switcher = "switcher";
inline constexpr std::string_view alwaysOnTop = "always-on-top";
inline constexpr std::string_view clipboard = "clipboard";
inline constexpr std::string_view keepAwake = "keep-awake";
inline constexpr std::string_view colorPicker = "color-picker";
inline constexpr std::string_view dropZone = "drop-zone";
inline constexpr std::string_view quickConvert = "quick-convert";
inline constexpr std::string_view extract = "extract";
inline constexpr std::string_view appRemoval = "app-removal";
inline constexpr std::string_view cleanup = "cleanup";
inline constexpr std::string_view memory = "memory";
} // namespace LogCategory

} // namespace corvella::host
