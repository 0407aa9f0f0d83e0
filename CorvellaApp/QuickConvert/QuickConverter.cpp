/*
 * Converts one picture or video into a new file beside its original. A conversion opens the
 * source, has it checked and, for a picture, decoded, takes a free name by creating a file there,
 * and then writes to it. A failure before the name is taken leaves nothing behind, and a later one
 * removes the file again. Results travel as a Converted value: the new path, or a Failure with its
 * message. No state is kept between calls; the file services and codecs come from the caller.
 */
#include "CorvellaApp/QuickConvert/QuickConverter.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCodecs/CodecLoader.h"
#include "CorvellaCodecs/ImageCodec.h"
#include "CorvellaCodecs/VideoExport.h"
#include "CorvellaCore/QuickConvert/QuickConvert.h"
#include "CorvellaCore/QuickConvert/WebPEncoder.h"
#include "Host/ReadableFile.h"

#include <QColorSpace>
#include <QPainter>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace corvella::QuickConverter {

namespace {

// Must stay equal to the context written in each QT_TRANSLATE_NOOP below: description looks texts
// up under this one, and a difference would miss the translations.
const char* const context = "corvella::QuickConverter";

// The macro only marks a text for translation and yields it in English; description looks up the
// translation when a message is needed. The two texts with %1 take the file's name there.
const char* english(Failure failure) {
    switch (failure) {
    case Failure::unreadable: return QT_TRANSLATE_NOOP("corvella::QuickConverter", "Couldn't read this file.");
    case Failure::unwritable:
        return QT_TRANSLATE_NOOP("corvella::QuickConverter", "Couldn't write next to it. Is the folder read-only?");
    case Failure::unsupportedInMP4:
        return QT_TRANSLATE_NOOP("corvella::QuickConverter",
                                 "This video's format doesn't fit in MP4 as it is. Choose H.264 or HEVC.");
    case Failure::cancelled: return QT_TRANSLATE_NOOP("corvella::QuickConverter", "Stopped.");
    case Failure::convertersMissing:
        return QT_TRANSLATE_NOOP("corvella::QuickConverter",
                                 "Corvella's converters couldn't be loaded. Reinstalling Corvella may fix this.");
    case Failure::notAFile:
        return QT_TRANSLATE_NOOP("corvella::QuickConverter", "%1 isn't a file Corvella can open.");
    case Failure::notPermitted:
        return QT_TRANSLATE_NOOP("corvella::QuickConverter",
                                 "Corvella may not read %1: its permissions don't let you open it.");
    }
    return "";
}

// Why the opened source cannot be read by the codecs; none when it can.
std::optional<Failed<Failure>> sourceProblem(const std::string& source, const host::ReadableFile& file) {
    switch (file.problem()) {
    case host::ReadableFile::Problem::none:
        return std::nullopt;
    case host::ReadableFile::Problem::notAFile:
    case host::ReadableFile::Problem::notPermitted: {
        const Failure failure = file.problem() == host::ReadableFile::Problem::notAFile ? Failure::notAFile
                                                                                         : Failure::notPermitted;
        // The result is put together here because failed() takes no name to fill into these two
        // messages. Only the last part of the path is shown.
        const QString name = QString::fromStdString(std::filesystem::path(source).filename().string());
        return Failed<Failure>{failure, description(failure, name).toStdString()};
    }
    case host::ReadableFile::Problem::missing:
    case host::ReadableFile::Problem::unreadable:
        break;
    }
    return failed(Failure::unreadable);
}

// Takes a free name beside `source` by creating the file; fails with unwritable when none can be
// made.
Converted<std::string> reserve(host::FileOperations& files, const std::string& source,
                               std::string_view extension) {
    // The callback creates the file instead of asking whether it exists, so no other program can
    // take the name in between. A taken name is reported apart from an error, since only the first
    // makes another name worth trying.
    const auto path =
        QuickConvert::reserveOutputPath(source, extension, [&files](const std::string& candidate) {
            const auto created = files.createFile(candidate);
            if (!created)
                return QuickConvert::Creation::failed;
            switch (*created) {
            case host::FileCreation::created:
                return QuickConvert::Creation::created;
            case host::FileCreation::exists:
                break;
            }
            return QuickConvert::Creation::exists;
        });
    if (!path)
        return failed(Failure::unwritable);
    return *path;
}

bool writeAll(host::FileOperations& files, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return files
        .overwriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        .ok();
}

// Removes what a conversion that did not finish left under its name.
void discard(host::FileOperations& files, const std::string& path) {
    (void)files.remove(path);
}

// Encodes the picture to WebP over its own pixels: an opaque picture as the decoder left it when
// it is 32-bit already, anything else after one conversion in place to straight 8-bit RGBA.
std::optional<std::vector<std::uint8_t>> encodeWebP(QImage& picture, int quality) {
    // Read before the conversion, since it chooses the target format and is also passed to the
    // encoder: with RGBX the fourth byte is padding, with RGBA it is the alpha.
    const bool opaque = !picture.hasAlphaChannel();
    PixelBuffer::Order order = PixelBuffer::Order::rgba;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (picture.format() == QImage::Format_RGB32)
        order = PixelBuffer::Order::bgra; // 0xffRRGGBB: blue, green, red, then an unused byte
    else
#endif
        picture.convertTo(opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888);
    if (picture.isNull())
        return std::nullopt;
    // bits() would copy a picture shared with another QImage; this one is ours alone.
    return WebPEncoder::encode(PixelBuffer{picture.bits(), picture.width(), picture.height(),
                                           static_cast<int>(picture.bytesPerLine()), order, opaque},
                               quality);
}

} // namespace

QString description(Failure failure, const QString& name) {
    const QString text = AppLocale::text(context, english(failure));
    // Only these two texts hold a %1; QString::arg on a text without one would print a warning.
    return failure == Failure::notAFile || failure == Failure::notPermitted ? text.arg(name) : text;
}

Failed<Failure> failed(Failure failure) {
    return {failure, description(failure).toStdString()};
}

// A missing codec becomes a failure with a message, so callers need no null check of their own.
Converted<ImageCodec*> imageCodec(CodecLoader& loader) {
    if (ImageCodec* codec = loader.images())
        return codec;
    return failed(Failure::convertersMissing);
}

Converted<VideoExport*> videoExport(CodecLoader& loader) {
    if (VideoExport* exporter = loader.videos())
        return exporter;
    return failed(Failure::convertersMissing);
}

// No result means that the caller goes on with the picture it has, as convertImage does; an opaque
// picture is thus not copied.
std::optional<QImage> onWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return std::nullopt;
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return std::nullopt;
    // Without the colour space, the same numbers could be shown as other colours in the new file.
    flat.setColorSpace(image.colorSpace());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

Converted<std::string> convertImage(host::FileOperations& files, const std::string& source,
                                    const ImageOptions& options, ImageCodec& codec) {
    // Held open while the codec reads the file through it.
    const host::ReadableFile file = host::ReadableFile::open(source);
    if (auto problem = sourceProblem(source, file))
        return std::move(*problem);
    // This path leads to the file that `file` holds open, so `file` must live until the codec has
    // finished reading.
    const std::string& input = file.reopenPath();
    const std::optional<QSize> size = codec.pixelSize(input);
    if (!size || size->width() <= 0 || size->height() <= 0)
        return failed(Failure::unreadable);
    // A bitmap beyond the 32-bit sizes of the encoders is refused before anything is allocated.
    if (!WebPEncoder::fitsEncoder(size->width(), size->height()))
        return failed(Failure::unreadable);
    // The codec is asked for the final size directly; nothing below scales the picture.
    const int side = QuickConvert::longestSide(size->width(), size->height(), options.maxDimension);
    std::optional<QImage> picture = codec.thumbnail(input, side);
    if (!picture || picture->isNull())
        return failed(Failure::unreadable);
    // JPEG has no transparency, so see-through parts are laid on white first.
    if (options.format == ImageFormat::jpeg) {
        if (std::optional<QImage> flat = onWhite(*picture))
            picture = std::move(flat);
    }

    if (options.format == ImageFormat::webp) {
        // Encoded before a name is taken, so a picture that cannot be encoded leaves nothing.
        const auto bytes = encodeWebP(*picture, options.quality);
        if (!bytes)
            return failed(Failure::unreadable);
        const Converted<std::string> path = reserve(files, source, fileExtension(options.format));
        if (!path)
            return path;
        if (!writeAll(files, *path, *bytes)) {
            // The name was taken by creating a file, so without this an empty or partial one would
            // stay beside the original.
            discard(files, *path);
            return failed(Failure::unwritable);
        }
        return path;
    }

    // Stays empty when the details cannot be read; the codec gets a null pointer only when they
    // are not wanted.
    ImageMetadata metadata;
    // Details that cannot be read are left out of the new file; the codec has told why.
    if (options.keepMetadata)
        metadata = codec.metadata(input).value_or(ImageMetadata());
    const std::optional<int> quality =
        usesQuality(options.format) ? std::optional<int>(options.quality) : std::nullopt;
    const Converted<std::string> path = reserve(files, source, fileExtension(options.format));
    if (!path)
        return path;
    if (!codec.write(*path, options.format, *picture, quality, options.keepMetadata ? &metadata : nullptr)) {
        discard(files, *path);
        return failed(Failure::unwritable);
    }
    return path;
}

// `progress` is called on the reporter's thread during the export and on the caller's at the end,
// but never on both at once, because the reporter has been joined by then.
Converted<std::string> convertVideo(host::FileOperations& files, host::Executor& executor,
                                    const std::string& source, VideoPreset preset,
                                    const std::function<void(double)>& progress, std::stop_token stop,
                                    VideoExport& exporter) {
    const host::ReadableFile file = host::ReadableFile::open(source);
    if (auto problem = sourceProblem(source, file))
        return std::move(*problem);
    // Checked before a name is taken, so a refused video leaves no file. With mp4Copy the message
    // points to the presets that encode; with the others an incompatible file counts as
    // unreadable.
    switch (exporter.check(file.reopenPath(), preset)) {
    case VideoExport::Compatibility::compatible: break;
    case VideoExport::Compatibility::incompatible:
        return failed(preset == VideoPreset::mp4Copy ? Failure::unsupportedInMP4 : Failure::unreadable);
    case VideoExport::Compatibility::unreadable:
        return failed(Failure::unreadable);
    }
    const Converted<std::string> reserved = reserve(files, source, fileExtension(preset));
    if (!reserved)
        return reserved;
    const std::string& path = *reserved;

    // The reporter samples the export's progress at once and then every 0.3 s until it ends.
    std::atomic<double> fraction{0.0};
    std::mutex mutex;
    std::condition_variable_any wake;
    // The lock is let go while `progress` runs. The predicate is always false, so the wait lasts
    // the full 300 ms unless a request to stop ends it sooner.
    host::Companion reporter = executor.companion("video-progress", [&](std::stop_token ended) {
        std::unique_lock lock(mutex);
        while (!ended.stop_requested()) {
            lock.unlock();
            progress(fraction.load());
            lock.lock();
            wake.wait_for(lock, ended, std::chrono::milliseconds(300), [] { return false; });
        }
    });
    const VideoExport::Result result = exporter.run(file.reopenPath(), path, preset, fraction, stop);
    // The reporter uses `fraction`, `mutex` and `wake` of this call and must end before they go.
    // Joining here also keeps a late sample, say 0.97, from following the final 1.0.
    reporter.requestStop();
    reporter.join();

    switch (result.status) {
    case VideoExport::Status::completed: progress(1.0); return path;
    case VideoExport::Status::cancelled:
        discard(files, path);
        return failed(Failure::cancelled);
    case VideoExport::Status::failed: break;
    }
    // The exporter's own message, where it gives one, replaces the general text; the kind of
    // failure stays unwritable.
    discard(files, path);
    if (result.error)
        return Failed<Failure>{Failure::unwritable, result.error->toStdString()};
    return failed(Failure::unwritable);
}

} // namespace corvella::QuickConverter
