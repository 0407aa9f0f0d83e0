#pragma once

#include "CorvellaCore/Domain/EnumText.h"

#include <string_view>

namespace corvella {

// The video conversion presets; the value of the conversion setting.
enum class VideoPreset { mp4Copy, h264_1080p, hevc_1080p, h264_720p, audioM4A };

template <> struct EnumText<VideoPreset> {
    static constexpr std::array cases{
        std::pair{VideoPreset::mp4Copy, std::string_view("mp4Copy")},
        std::pair{VideoPreset::h264_1080p, std::string_view("h264_1080p")},
        std::pair{VideoPreset::hevc_1080p, std::string_view("hevc_1080p")},
        std::pair{VideoPreset::h264_720p, std::string_view("h264_720p")},
        std::pair{VideoPreset::audioM4A, std::string_view("audioM4A")},
    };
};

// What a preset asks of the exporter.
struct VideoExportSettings {
    enum class Video { copy, h264, hevc, none };
    enum class Audio { copy, aac };
    Video video = Video::copy;
    Audio audio = Audio::copy;
    // The box the picture fits in without being enlarged; 0 × 0 keeps its size.
    int maxWidth = 0;
    int maxHeight = 0;
    // The container: "mp4" or "ipod" (M4A).
    std::string_view container;

    bool operator==(const VideoExportSettings&) const = default;
};

// The extension of a new file of the preset, without its dot.
constexpr std::string_view fileExtension(VideoPreset preset) {
    return preset == VideoPreset::audioM4A ? "m4a" : "mp4";
}

constexpr VideoExportSettings exportSettings(VideoPreset preset) {
    using V = VideoExportSettings::Video;
    using A = VideoExportSettings::Audio;
    switch (preset) {
    case VideoPreset::mp4Copy: return {V::copy, A::copy, 0, 0, "mp4"};
    case VideoPreset::h264_1080p: return {V::h264, A::aac, 1920, 1080, "mp4"};
    case VideoPreset::hevc_1080p: return {V::hevc, A::aac, 1920, 1080, "mp4"};
    case VideoPreset::h264_720p: return {V::h264, A::aac, 1280, 720, "mp4"};
    case VideoPreset::audioM4A: return {V::none, A::aac, 0, 0, "ipod"};
    }
    return {};
}

} // namespace corvella
