#pragma once

#include <filesystem>
#include <string>

namespace corvella::test {

// Writes a short clip made with FFmpeg's own encoders: `frames` frames of a moving gradient of
// `width` × `height` in `videoCodec` ("mpeg4", "ffv1", …) and, when `audioCodec` is not empty, a
// tone in it, in the container that `path`'s extension names. False when it cannot be made.
bool writeClip(const std::filesystem::path& path, const std::string& videoCodec, const std::string& audioCodec,
               int width, int height, int frames);

// Writes a WAV file of a tone, `seconds` long.
bool writeWave(const std::filesystem::path& path, double seconds);

} // namespace corvella::test
