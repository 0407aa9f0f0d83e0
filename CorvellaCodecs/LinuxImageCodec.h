#pragma once

#include "CorvellaCodecs/ImageCodec.h"

#include <functional>
#include <mutex>
#include <string>

namespace corvella {

// The image codec on this system's libraries: Qt's image reader and writer for JPEG, PNG, GIF,
// TIFF, BMP and WebP, libheif for HEIC and AVIF, libexiv2 for the details, and lcms2 to turn
// embedded colour profiles into sRGB.
class LinuxImageCodec final : public ImageCodec {
public:
    // Told why a colour profile or the details of a picture could not be read or written.
    using Report = std::function<void(const std::string& problem)>;

    LinuxImageCodec();

    std::optional<QSize> pixelSize(const std::string& path) override;
    std::optional<QImage> thumbnail(const std::string& path, int longestSide) override;
    std::optional<ImageMetadata> metadata(const std::string& path) override;
    bool write(const std::string& path, ImageFormat format, const QImage& image, std::optional<int> quality,
               const ImageMetadata* metadata) override;

    // Where the problems go from now on; nowhere until this is called. Safe from any thread.
    void setReport(Report report);

private:
    void report(const std::string& problem);

    std::mutex reportMutex_;
    Report report_;
};

} // namespace corvella
