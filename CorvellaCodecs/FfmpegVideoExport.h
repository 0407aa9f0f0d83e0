#pragma once

#include "CorvellaCodecs/VideoExport.h"

namespace corvella {

// The media export on FFmpeg's libraries: a stream copy into MP4 for the "same quality" preset,
// H.264 (libx264) or HEVC (libx265) with AAC sound for the re-encoding presets, AAC in M4A for
// sound only. Every file is written with its index at the front.
class FfmpegVideoExport final : public VideoExport {
public:
    Compatibility check(const std::string& source, VideoPreset preset) override;
    Result run(const std::string& source, const std::string& destination, VideoPreset preset,
               std::atomic<double>& progress, std::stop_token stop) override;

    // FFmpeg's libraries log their errors only, from the first exporter on.
    FfmpegVideoExport();
};

} // namespace corvella
