#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "CorvellaCore/QuickConvert/ImageFormat.h"
#include "CorvellaCore/QuickConvert/VideoPreset.h"
#include "Host/Executor.h"
#include "Host/FileOperations.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace corvella {

class CodecLoader;
class ImageCodec;
class VideoExport;

// Converts one file at a time: a picture into a picture of the chosen format and size, or a video
// into the chosen preset. Every new file is written next to its source under a free name, taken
// atomically so that no conversion ever replaces a file, its own source or another's new file
// included; a failure removes only the file this call created.
namespace QuickConverter {

struct ImageOptions {
    ImageFormat format = ImageFormat::webp;
    int maxDimension = 0; // limit of the longest side in pixels; 0 keeps the size
    int quality = 85;     // percent, for formats with a lossy quality
    bool keepMetadata = false;

    bool operator==(const ImageOptions&) const = default;
};

// convertersMissing: the module with the picture and video converters could not be loaded.
// notAFile: a folder, FIFO, socket or device stands at the source's path.
// notPermitted: the source's permissions do not let the user read it.
enum class Failure { unreadable, unwritable, unsupportedInMP4, cancelled, convertersMissing, notAFile, notPermitted };

// The text the user reads for a failure, in the interface language; `name` is the source's file
// name, for the texts that show it.
QString description(Failure failure, const QString& name = {});

// What a conversion returns: its value, or one of the failures above with the text to show for it
// (its description, or the exporter's own words), in UTF-8.
template <typename T>
using Converted = Expected<T, Failure>;

// The failure with its description as its text.
Failed<Failure> failed(Failure failure);
// The text to show for a failure.
inline QString text(const Failed<Failure>& failure) { return QString::fromStdString(failure.text); }

// Only a regular file is read as a source, and never in a way that waits on it: anything else
// fails with notAFile before any library opens it, and the libraries read the file that was
// checked, whatever takes its name meanwhile.

// Converts the picture at `source`, writing the new file through `files`; returns the new file's
// path, or fails with unreadable, unwritable, notAFile or notPermitted. Safe to run on many threads
// at once.
Converted<std::string> convertImage(host::FileOperations& files, const std::string& source,
                                    const ImageOptions& options, ImageCodec& codec);

// Converts the video or sound file at `source`; returns the new file's path. `progress` is called
// from another thread (a companion of `executor`), at once and then about every 0.3 s, and with 1.0
// on success. A stop request ends the export: it fails with cancelled, with no partial file left.
// Blocks; run it off the main thread.
Converted<std::string> convertVideo(host::FileOperations& files, host::Executor& executor,
                                    const std::string& source, VideoPreset preset,
                                    const std::function<void(double)>& progress, std::stop_token stop,
                                    VideoExport& exporter);

// The loader's picture codec and media export, loading the codec module on the first call. Fail
// with convertersMissing when it cannot be loaded.
Converted<ImageCodec*> imageCodec(CodecLoader& loader);
Converted<VideoExport*> videoExport(CodecLoader& loader);

// The picture on opaque white, for formats without alpha; none when it has no alpha.
std::optional<QImage> onWhite(const QImage& image);

} // namespace QuickConverter

} // namespace corvella
