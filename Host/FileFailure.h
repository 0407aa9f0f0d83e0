#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <string>
#include <system_error>

namespace corvella::host {

// A call on a file that failed (reading, writing, moving, or starting it as a program), as the log
// shows it: "<what was tried>: <the system's reason>".
inline Failed<std::error_code> fileFailure(std::error_code code, const std::string& tried) {
    return {code, tried + ": " + code.message()};
}

inline Failed<std::error_code> fileFailure(int error, const std::string& tried) {
    return fileFailure(std::error_code(error, std::generic_category()), tried);
}

// Nothing is there: the item, or a folder on its way, does not exist or is no folder (ENOENT,
// ENOTDIR). For a caller to whom a missing item is an answer rather than a failure.
inline bool isAbsent(std::error_code code) {
    return code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory;
}

} // namespace corvella::host
