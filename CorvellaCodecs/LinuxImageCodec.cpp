/*
 * Sends each picture down one of two routes: a file whose first bytes name a supported HEIF brand
 * goes through libheif, any other through Qt's reader and Exiv2. A thumbnail is decoded, scaled
 * and then brought to sRGB with the ICC profile found in the file. The details are re-encoded into
 * separate EXIF, IPTC and XMP blocks, which the writing side takes back: HEIF output gets them
 * before the file is saved, while JPEG and PNG are saved first and then reopened to add them.
 * Process-wide library settings are made by the first constructor, and problems go to a callback
 * guarded by a mutex.
 */
#include "CorvellaCodecs/LinuxImageCodec.h"

#include "CorvellaCore/QuickConvert/QuickConvert.h"

#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>

#include <exiv2/exiv2.hpp>
#include <lcms2.h>
#include <libheif/heif.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

namespace corvella {

namespace {

// Whether the file is a HEIF container (HEIC or AVIF), by its first bytes.
bool isHeif(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint8_t head[12] = {};
    // A file shorter than 12 bytes fails this read and is treated as not HEIF, which leaves it to
    // Qt's reader to accept or refuse.
    if (!file.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    const heif_filetype_result type = heif_check_filetype(head, sizeof head);
    // libheif can also answer "maybe" or "HEIF, but unsupported"; both count as no here and take
    // the Qt route.
    return type == heif_filetype_yes_supported;
}

// Owns a libheif context and one image handle, for reading (open() fills the handle) and for
// writing (the encoder fills it in writeHeif). It must not be copied, since each copy would
// release the same two pointers.
struct HeifContext {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    ~HeifContext() {
        if (handle)
            heif_image_handle_release(handle);
        heif_context_free(context);
    }
    // To be called once per object: a second successful call would overwrite the handle without
    // releasing the first.
    bool open(const std::string& path) {
        if (!context || heif_context_read_from_file(context, path.c_str(), nullptr).code != heif_error_Ok)
            return false;
        return heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok;
    }
};

// Returns the first EXIF block as a bare TIFF structure, the form Exiv2's parser expects, or an
// empty vector when there is none or it is malformed.
std::vector<std::uint8_t> heifExif(heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1)
        return {};
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    std::vector<std::uint8_t> block(size);
    // With fewer than four bytes there is no offset to read, and the subtraction of 4 below would
    // wrap around.
    if (size < 4 || heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    // The block starts with the offset of the TIFF header behind its first four bytes.
    const std::uint32_t offset = (std::uint32_t(block[0]) << 24) | (std::uint32_t(block[1]) << 16) |
                                 (std::uint32_t(block[2]) << 8) | std::uint32_t(block[3]);
    // Example: in a block of 20 bytes with offset 6 the TIFF header starts at byte 10, so the last
    // 10 bytes are returned. An offset above 16 would point past the end.
    if (offset > size - 4)
        return {};
    return {block.begin() + 4 + offset, block.end()};
}

// Decodes the primary image into straight RGBA. `profile` is set only when ICC data was read;
// otherwise it keeps the caller's value.
std::optional<QImage> heifPicture(const std::string& path, QByteArray& profile) {
    HeifContext heif;
    if (!heif.open(path))
        return std::nullopt;
    const int width = heif_image_handle_get_width(heif.handle);
    const int height = heif_image_handle_get_height(heif.handle);
    // Refuses pictures above 2 GiB of RGBA before any pixel is decoded. The product is taken in 64
    // bits, because it could overflow an int: 23170 by 23170 gives 2,147,395,600 bytes and passes,
    // 23171 by 23171 does not.
    if (width <= 0 || height <= 0 || std::int64_t(width) * 4 * height > INT32_MAX)
        return std::nullopt;
    heif_image* image = nullptr;
    // Decoding applies the container's rotation and mirroring.
    if (heif_decode_image(heif.handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        return std::nullopt;
    // Owned from here on, so that each early return below releases the decoded image.
    std::unique_ptr<heif_image, decltype(&heif_image_release)> owned(image, heif_image_release);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image, heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image, heif_channel_interleaved);
    if (!plane || decodedWidth <= 0 || decodedHeight <= 0)
        return std::nullopt;
    QImage picture(decodedWidth, decodedHeight, QImage::Format_RGBA8888);
    if (picture.isNull())
        return std::nullopt;
    // Copied row by row because libheif may pad its rows, which makes `stride` larger than the
    // four bytes per pixel that are wanted.
    for (int y = 0; y < decodedHeight; ++y)
        std::memcpy(picture.scanLine(y), plane + std::ptrdiff_t(y) * stride, std::size_t(decodedWidth) * 4);
    if (heif_image_handle_get_color_profile_type(heif.handle) != heif_color_profile_type_not_present) {
        const std::size_t size = heif_image_handle_get_raw_color_profile_size(heif.handle);
        // A colour description that is not ICC data reports size 0 and is passed over.
        if (size > 0) {
            QByteArray icc(static_cast<qsizetype>(size), '\0');
            if (heif_image_handle_get_raw_color_profile(heif.handle, icc.data()).code == heif_error_Ok) {
                picture.setColorSpace(QColorSpace::fromIccProfile(icc));
                // The raw bytes are handed out as well, because Qt yields an invalid colour space
                // for a profile it does not support, while lcms2 may still be able to use it.
                profile = icc;
            }
        }
    }
    return picture;
}

// The ICC profile embedded in a picture file other than HEIF: empty when it has none, none when
// the file's profile cannot be read (`problem` says why).
std::optional<QByteArray> embeddedProfile(const std::string& path, std::string& problem) {
    try {
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        if (!image->iccProfileDefined())
            return QByteArray();
#if EXIV2_TEST_VERSION(0, 28, 0)
        const Exiv2::DataBuf& icc = image->iccProfile();
        // The bytes are copied, since `image` owns the buffer and frees it on return.
        return QByteArray(reinterpret_cast<const char*>(icc.c_data()), static_cast<qsizetype>(icc.size()));
#else
        const Exiv2::DataBuf* icc = image->iccProfile();
        return QByteArray(reinterpret_cast<const char*>(icc->pData_), static_cast<qsizetype>(icc->size_));
#endif
    } catch (const std::exception& error) {
        problem = error.what();
        return std::nullopt;
    }
}

// Converts the picture's colours from the RGB or grey profile `icc` into sRGB, in straight 8-bit
// RGBA (or RGBX when opaque). False, with the picture unchanged, for a profile that cannot be
// read or of another colour space (such as CMYK, which the decoder has turned into RGB already).
bool convertWithProfile(QImage& image, const QByteArray& icc) {
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (!context)
        return false;
    // The guards run in reverse order of declaration: transform, sRGB profile, source profile and
    // last the context, in which the others were created.
    const auto deleteContext = qScopeGuard([context] { cmsDeleteContext(context); });
    cmsHPROFILE source = cmsOpenProfileFromMemTHR(context, icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
    if (!source)
        return false;
    const auto closeSource = qScopeGuard([source] { cmsCloseProfile(source); });
    cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(context);
    if (!srgb)
        return false;
    const auto closeSRGB = qScopeGuard([srgb] { cmsCloseProfile(srgb); });

    const cmsColorSpaceSignature space = cmsGetColorSpace(source);
    if (space != cmsSigRgbData && space != cmsSigGrayData)
        return false;
    const bool grey = space == cmsSigGrayData;
    // By default lcms2 converts the colour channels only; the flag makes it carry the alpha byte
    // over too.
    cmsHTRANSFORM transform = cmsCreateTransformTHR(context, source, grey ? TYPE_GRAYA_8 : TYPE_RGBA_8, srgb,
                                                    TYPE_RGBA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    if (!transform)
        return false;
    const auto deleteTransform = qScopeGuard([transform] { cmsDeleteTransform(transform); });

    // Both formats keep their bytes in the order red, green, blue, alpha, which is what
    // TYPE_RGBA_8 reads. Premultiplied pixels become straight ones here, as the profile applies to
    // the true colour values.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull())
        return false;
    const int width = image.width();
    // Grey input has two bytes per pixel against four in the output, so it needs a row of its own;
    // RGB rows have equal sizes and are converted in place.
    std::vector<std::uint8_t> greyRow(grey ? std::size_t(width) * 2 : 0);
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* line = image.scanLine(y);
        if (grey) {
            // A grey picture comes decoded with equal red, green and blue: the grey level and alpha.
            for (int x = 0; x < width; ++x) {
                // For x = 2 the pixel occupies bytes 8 to 11 of the line: green at 9 goes to
                // greyRow[4] and alpha at 11 to greyRow[5].
                greyRow[std::size_t(x) * 2] = line[x * 4 + 1];
                greyRow[std::size_t(x) * 2 + 1] = line[x * 4 + 3];
            }
            cmsDoTransform(transform, greyRow.data(), line, static_cast<cmsUInt32Number>(width));
        } else {
            cmsDoTransform(transform, line, line, static_cast<cmsUInt32Number>(width));
        }
    }
    return true;
}

// Turns the picture's colours into sRGB: through its embedded profile `icc` when it has one, else
// through the colour space the decoder recognised; a picture with neither is taken as sRGB.
void toSRGB(QImage& image, const QByteArray& icc) {
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space == srgb)
        return;
    // The embedded profile is tried before the decoder's colour space. Setting the colour space
    // afterwards changes no pixel, only the label; with the old label left on, a later conversion
    // would shift the colours a second time.
    if (!icc.isEmpty() && convertWithProfile(image, icc)) {
        image.setColorSpace(srgb);
        return;
    }
    // Reached without a usable profile. Pixels are converted only if the decoder knew their space;
    // otherwise they stay as they are and are just labelled sRGB.
    if (space.isValid())
        image.convertToColorSpace(srgb);
    image.setColorSpace(srgb);
}

// The pixels are already upright, so an orientation tag left behind would make viewers turn the
// new picture again. Both EXIF and XMP can carry one.
void dropOrientation(Exiv2::ExifData& exif, Exiv2::XmpData& xmp) {
    for (const char* key : {"Exif.Image.Orientation", "Exif.Thumbnail.Orientation"}) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found != exif.end())
            exif.erase(found);
    }
    const auto found = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (found != xmp.end())
        xmp.erase(found);
}

// Changes the containers it is given, in memory only. Orientation goes first, so a picture whose
// sole detail was its orientation ends up with empty metadata. Exiv2's exceptions pass through to
// the caller.
ImageMetadata encodeMetadata(Exiv2::ExifData& exif, const Exiv2::IptcData& iptc, Exiv2::XmpData& xmp) {
    dropOrientation(exif, xmp);
    ImageMetadata metadata;
    if (!exif.empty()) {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        metadata.exif.assign(blob.begin(), blob.end());
    }
    if (!iptc.empty()) {
        const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(iptc);
#if EXIV2_TEST_VERSION(0, 28, 0)
        metadata.iptc.assign(buffer.c_data(), buffer.c_data() + buffer.size());
#else
        metadata.iptc.assign(buffer.pData_, buffer.pData_ + buffer.size_);
#endif
    }
    if (!xmp.empty())
        Exiv2::XmpParser::encode(metadata.xmp, xmp);
    return metadata;
}

bool writeHeif(const std::string& path, heif_compression_format compression, const QImage& source, int quality,
               const ImageMetadata* metadata) {
    const bool alpha = source.hasAlphaChannel();
    // Matches the interleaved chroma chosen below: four bytes per pixel with alpha, three without.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    HeifContext heif;
    heif_encoder* encoder = nullptr;
    if (!heif.context || heif_context_get_encoder_for_format(heif.context, compression, &encoder).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> ownedEncoder(encoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, quality);
    heif_image* picture = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &picture)
            .code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> ownedPicture(picture, heif_image_release);
    if (heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8).code != heif_error_Ok)
        return false;
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    // Only the pixel bytes are copied, as both sides may pad their rows differently: an opaque
    // picture 101 pixels wide has 303 bytes of pixels per row, while Qt's row takes 304.
    const std::size_t row = std::size_t(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(plane + std::ptrdiff_t(y) * stride, image.constScanLine(y), row);
    // Encoding must come before the details, because they are attached to the image handle it
    // produces. The destructor of `heif` releases that handle.
    if (heif_context_encode_image(heif.context, picture, encoder, nullptr, &heif.handle).code != heif_error_Ok)
        return false;
    // The block goes in as a bare TIFF structure; libheif itself puts the four-byte offset that
    // heifExif reads in front of it.
    if (metadata && !metadata->exif.empty() &&
        heif_context_add_exif_metadata(heif.context, heif.handle, metadata->exif.data(), int(metadata->exif.size()))
                .code != heif_error_Ok)
        return false;
    if (metadata && !metadata->xmp.empty() &&
        heif_context_add_XMP_metadata(heif.context, heif.handle, metadata->xmp.data(), int(metadata->xmp.size()))
                .code != heif_error_Ok)
        return false;
    // The file is not touched until this call, so an earlier failure leaves it as it was.
    return heif_context_write_to_file(heif.context, path.c_str()).code == heif_error_Ok;
}

// Writes the details into the picture file at `path`; why it could not, when it could not.
std::optional<std::string> writeMetadata(const std::string& path, const ImageMetadata& metadata) {
    try {
        auto image = Exiv2::ImageFactory::open(path);
        // Reading first loads what the file already holds, so that a block not given here is
        // written back instead of being lost.
        image->readMetadata();
        if (!metadata.exif.empty()) {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif, metadata.exif.data(), static_cast<std::uint32_t>(metadata.exif.size()));
            image->setExifData(exif);
        }
        if (!metadata.iptc.empty()) {
            Exiv2::IptcData iptc;
            Exiv2::IptcParser::decode(iptc, metadata.iptc.data(), static_cast<std::uint32_t>(metadata.iptc.size()));
            image->setIptcData(iptc);
        }
        if (!metadata.xmp.empty()) {
            Exiv2::XmpData xmp;
            Exiv2::XmpParser::decode(xmp, metadata.xmp);
            image->setXmpData(xmp);
        }
        image->writeMetadata();
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

} // namespace

LinuxImageCodec::LinuxImageCodec() {
    static std::once_flag once;
    // These settings belong to the whole process, and Exiv2's XMP initialisation must not run in
    // two threads at once. A second codec constructed meanwhile waits here until they are done.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        // Pictures up to the encoder's own limit of 2 GiB are read; larger ones are refused
        // before anything is allocated.
        QImageReader::setAllocationLimit(2048);
    });
}

void LinuxImageCodec::setReport(Report report) {
    std::lock_guard lock(reportMutex_);
    report_ = std::move(report);
}

void LinuxImageCodec::report(const std::string& problem) {
    Report told;
    {
        // The callback is copied under the lock but called outside it, so it may itself call
        // setReport without a deadlock. One that was just replaced can therefore still receive a
        // last problem.
        std::lock_guard lock(reportMutex_);
        told = report_;
    }
    if (told)
        told(problem);
}

std::optional<QSize> LinuxImageCodec::pixelSize(const std::string& path) {
    if (isHeif(path)) {
        HeifContext heif;
        if (!heif.open(path))
            return std::nullopt;
        return QSize(heif_image_handle_get_width(heif.handle), heif_image_handle_get_height(heif.handle));
    }
    QImageReader reader(QString::fromStdString(path));
    // The content decides the format, so a PNG named .jpg is still read.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<QImage> LinuxImageCodec::thumbnail(const std::string& path, int longestSide) {
    QImage image;
    QByteArray profile;
    if (isHeif(path)) {
        auto decoded = heifPicture(path, profile);
        if (!decoded)
            return std::nullopt;
        image = std::move(*decoded);
        const auto [width, height] = QuickConvert::scaledSize(image.width(), image.height(), longestSide);
        // A picture that already has the right size is not resampled.
        if (width != image.width() || height != image.height())
            image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        QImageReader reader(QString::fromStdString(path));
        reader.setDecideFormatFromContent(true);
        // Rotation happens inside read(), after scaling, so the sizes below are those of the
        // stored picture: if 4000 by 3000 is scaled to 400 by 300, a quarter turn then gives 300
        // by 400.
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (!size.isValid())
            return std::nullopt;
        const auto [width, height] = QuickConvert::scaledSize(size.width(), size.height(), longestSide);
        if (width != size.width() || height != size.height())
            reader.setScaledSize(QSize(width, height));
        if (!reader.read(&image) || image.isNull())
            return std::nullopt;
        // The decoder keeps only the profiles it understands; the file holds every kind. A
        // profile that cannot be read leaves the colours in the space the decoder recognised.
        if (!(image.colorSpace().isValid() && image.colorSpace() == QColorSpace(QColorSpace::SRgb))) {
            std::string problem;
            if (std::optional<QByteArray> embedded = embeddedProfile(path, problem))
                profile = std::move(*embedded);
            else
                report("couldn't read the colour profile of " + path + ": " + problem);
        }
    }
    // Comes after scaling, so fewer pixels have to be converted.
    toSRGB(image, profile);
    return image;
}

std::optional<ImageMetadata> LinuxImageCodec::metadata(const std::string& path) {
    try {
        if (isHeif(path)) {
            HeifContext heif;
            if (!heif.open(path)) {
                report("couldn't read the details of " + path + ": not a readable HEIF file");
                return std::nullopt;
            }
            const std::vector<std::uint8_t> block = heifExif(heif.handle);
            // Having no EXIF is a valid answer and not a failure, hence an empty value instead of
            // none.
            if (block.empty())
                return ImageMetadata();
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif, block.data(), static_cast<std::uint32_t>(block.size()));
            Exiv2::XmpData xmp;
            return encodeMetadata(exif, Exiv2::IptcData(), xmp);
        }
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        return encodeMetadata(image->exifData(), image->iptcData(), image->xmpData());
    } catch (const std::exception& error) {
        report("couldn't read the details of " + path + ": " + error.what());
        return std::nullopt;
    }
}

bool LinuxImageCodec::write(const std::string& path, ImageFormat format, const QImage& image,
                            std::optional<int> quality, const ImageMetadata* metadata) {
    switch (format) {
    case ImageFormat::heic:
        return writeHeif(path, heif_compression_HEVC, image, quality.value_or(85), metadata);
    case ImageFormat::avif:
        return writeHeif(path, heif_compression_AV1, image, quality.value_or(85), metadata);
    case ImageFormat::jpeg:
    case ImageFormat::png: {
        QImageWriter writer(QString::fromStdString(path), format == ImageFormat::jpeg ? "jpeg" : "png");
        // Without a quality Qt's default applies. PNG is lossless, so there the number affects
        // only the compression.
        if (quality)
            writer.setQuality(*quality);
        if (!writer.write(image))
            return false;
        if (!metadata || metadata->empty())
            return true;
        // The pixels are in the file by now, yet missing details still fail the whole write, and
        // the caller then removes the file.
        if (const std::optional<std::string> problem = writeMetadata(path, *metadata)) {
            report("couldn't write the details into " + path + ": " + *problem);
            return false;
        }
        return true;
    }
    case ImageFormat::webp:
        return false;
    }
    return false;
}

} // namespace corvella
