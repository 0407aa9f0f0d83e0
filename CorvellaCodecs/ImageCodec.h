#pragma once

#include "CorvellaCore/QuickConvert/ImageFormat.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The descriptive details of a picture (camera, location, dates and the like), as the codec
// carries them from a source to a new file.
struct ImageMetadata {
    // The EXIF block as a TIFF structure ("II*\0" or "MM\0*"), without the "Exif\0\0" header.
    std::vector<std::uint8_t> exif;
    // The XMP packet and the IPTC block, when the source has them.
    std::string xmp;
    std::vector<std::uint8_t> iptc;

    bool empty() const { return exif.empty() && xmp.empty() && iptc.empty(); }
    bool operator==(const ImageMetadata&) const = default;
};

// Reading and writing pictures for conversion: the system's image input and output.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // The pixel size of the first picture of the file, as stored (before its orientation is
    // applied); none when the file is no readable picture.
    virtual std::optional<QSize> pixelSize(const std::string& path) = 0;
    // The first picture decoded from the full image, turned upright, converted to sRGB and made
    // no larger than `longestSide` on its longer side; none when it cannot be decoded.
    virtual std::optional<QImage> thumbnail(const std::string& path, int longestSide) = 0;
    // The source's details without its orientation (the thumbnail is upright already); empty
    // for a picture without any, none when they cannot be read.
    virtual std::optional<ImageMetadata> metadata(const std::string& path) = 0;
    // Writes `image` into the existing, empty file at `path` in `format` (never WebP, which the
    // engine encodes itself), lossy at `quality` when given, with `metadata` when given. False
    // when the file cannot be written; the caller then removes it.
    virtual bool write(const std::string& path, ImageFormat format, const QImage& image, std::optional<int> quality,
                       const ImageMetadata* metadata) = 0;
};

} // namespace corvella
