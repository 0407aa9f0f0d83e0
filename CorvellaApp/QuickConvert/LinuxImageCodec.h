#pragma once

#include "CorvellaApp/QuickConvert/ImageCodec.h"

namespace corvella {

// The image codec on this system's libraries: Qt's image reader and writer for JPEG, PNG, GIF,
// TIFF, BMP and WebP, libheif for HEIC and AVIF, libexiv2 for the details, and lcms2 to turn
// embedded colour profiles into sRGB.
class LinuxImageCodec final : public ImageCodec {
public:
    LinuxImageCodec();

    std::optional<QSize> pixelSize(const std::string& path) override;
    std::optional<QImage> thumbnail(const std::string& path, int longestSide) override;
    ImageMetadata metadata(const std::string& path) override;
    bool write(const std::string& path, ImageFormat format, const QImage& image, std::optional<int> quality,
               const ImageMetadata* metadata) override;

    // The program's one codec.
    static LinuxImageCodec& shared();
};

} // namespace corvella
