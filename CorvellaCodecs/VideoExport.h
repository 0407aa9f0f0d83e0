#pragma once

#include "CorvellaCore/QuickConvert/VideoPreset.h"

#include <QString>

#include <atomic>
#include <optional>
#include <stop_token>
#include <string>

namespace corvella {

// The system's media export: re-packages or re-encodes one video or sound file.
class VideoExport {
public:
    virtual ~VideoExport() = default;

    enum class Compatibility {
        compatible,
        incompatible, // readable, but the preset cannot make an MP4 or M4A of it
        unreadable,
    };
    // Whether `preset` can export the file at `source`.
    virtual Compatibility check(const std::string& source, VideoPreset preset) = 0;

    enum class Status { completed, cancelled, failed };
    struct Result {
        Status status = Status::failed;
        // failed: the exporter's own description, when it has one.
        std::optional<QString> error;
    };
    // Exports `source` into the existing, empty file at `destination`, made for streaming (the
    // index at the front). Keeps `progress` (0 to 1) current as it goes; a stop request ends the
    // export promptly as cancelled. Blocks until the export ends.
    virtual Result run(const std::string& source, const std::string& destination, VideoPreset preset,
                       std::atomic<double>& progress, std::stop_token stop) = 0;
};

} // namespace corvella
