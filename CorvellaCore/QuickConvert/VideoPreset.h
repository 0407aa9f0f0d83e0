#pragma once

#include "CorvellaCore/Domain/EnumText.h"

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

} // namespace corvella
