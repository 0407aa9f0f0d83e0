/*
 * Notices new pasteboard contents and turns them into a content to store and a preview to show.
 * Either change notices or a repeating timer, set up by start, drive check, which compares the
 * change count with the last one seen, then asks the markers and the shouldRead callback before
 * any content is fetched. What passes goes through read to the onCopy callback. Applications that
 * come to the front between looks are gathered, so the verdict is not limited to the one in front
 * now.
 */
#include "CorvellaApp/Clipboard/PasteboardWatcher.h"

#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "CorvellaCore/Domain/TextJoin.h"
#include "Host/Pasteboard.h"
#include "Host/Workspace.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStringDecoder>

#include <limits>
#include <string>

namespace corvella {

namespace {

QByteArray byteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::optional<std::vector<std::uint8_t>> pngData(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytesOf(encoded);
}

// The last component of a path, as the files preview shows it ("/" stays "/").
std::string lastComponent(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return name.isEmpty() ? path : name.toStdString();
}

std::optional<PasteboardWatcher::Read> readFiles(const host::Pasteboard& pasteboard) {
    std::vector<std::string> paths = pasteboard.filePaths();
    if (paths.empty())
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& path : paths)
        names.push_back(lastComponent(path));
    ClipboardContent content;
    content.filePaths = std::move(paths);
    return PasteboardWatcher::Read{std::move(content), ClipboardPreview(joined(names, ", "))};
}

std::optional<PasteboardWatcher::Read> readText(std::vector<std::uint8_t> stringData,
                                                const host::Pasteboard& pasteboard) {
    if (static_cast<std::int64_t>(stringData.size()) > PasteboardWatcher::maxStringBytes ||
        stringData.empty())
        return std::nullopt;
    // Bytes that are not valid UTF-8 give no string, so nothing is recorded.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding takes place in this conversion to QString; with auto it would be put off, and
    // hasError would be asked before there was anything to report.
    const QString decoded = decoder.decode(byteArray(stringData));
    if (decoder.hasError() || decoded.isEmpty())
        return std::nullopt;
    ClipboardContent content;
    content.text = std::string(stringData.begin(), stringData.end());
    auto formatted = [&](std::string_view type) -> std::optional<ClipboardBytes> {
        auto data = pasteboard.data(type);
        // A rich form over its limit is left out on its own; the plain text is still recorded.
        if (!data || static_cast<std::int64_t>(data->size()) > PasteboardWatcher::maxFormattedBytes)
            return std::nullopt;
        return data;
    };
    content.rtf = formatted(host::PasteboardType::rtf);
    content.html = formatted(host::PasteboardType::html);
    // Built before the content, and its text with it, is moved away.
    ClipboardPreview preview(*content.text);
    return PasteboardWatcher::Read{std::move(content), std::move(preview)};
}

std::optional<PasteboardWatcher::Read> readPicture(const host::Pasteboard& pasteboard) {
    const auto types = pasteboard.types();
    auto offers = [&](std::string_view type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    std::string_view type;
    // PNG is preferred because its bytes are stored as they came, while TIFF has to be decoded and
    // encoded again.
    if (offers(host::PasteboardType::png))
        type = host::PasteboardType::png;
    else if (offers(host::PasteboardType::tiff))
        type = host::PasteboardType::tiff;
    else
        return std::nullopt;
    const auto data = pasteboard.data(type);
    if (!data || static_cast<std::int64_t>(data->size()) > PasteboardWatcher::maxPictureDataBytes)
        return std::nullopt;

    QByteArray bytes = byteArray(*data);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is read without decoding the pixels, so a picture with too many of them is turned
    // down before that cost is paid.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    const std::int64_t width = size.width();
    const std::int64_t height = size.height();
    if (width > std::numeric_limits<std::int64_t>::max() / height ||
        width * height > PasteboardWatcher::maxPicturePixels)
        return std::nullopt;

    std::optional<std::vector<std::uint8_t>> png;
    if (type == host::PasteboardType::png) {
        png = *data;
    } else {
        // A reader moves its buffer along, so each pass over the bytes starts with a new one.
        QBuffer again(&bytes);
        again.open(QIODevice::ReadOnly);
        QImageReader decoder(&again);
        png = pngData(decoder.read());
    }
    if (!png || static_cast<std::int64_t>(png->size()) > PasteboardWatcher::maxPngBytes)
        return std::nullopt;

    std::optional<ClipboardBytes> thumbnail;
    {
        QBuffer again(&bytes);
        again.open(QIODevice::ReadOnly);
        QImageReader decoder(&again);
        decoder.setAutoTransform(true);
        const int longer = static_cast<int>(std::max(width, height));
        // Only larger pictures are scaled, so small ones keep their size. A very long, thin strip
        // could round to a side of 0, which expandedTo lifts to 1.
        if (longer > PasteboardWatcher::thumbnailMaxPixels) {
            decoder.setScaledSize(size.scaled(PasteboardWatcher::thumbnailMaxPixels,
                                              PasteboardWatcher::thumbnailMaxPixels, Qt::KeepAspectRatio)
                                      .expandedTo(QSize(1, 1)));
        }
        // A thumbnail that cannot be made is simply absent; the picture is still recorded.
        thumbnail = pngData(decoder.read());
    }

    ClipboardContent content;
    content.png = std::move(png);
    return PasteboardWatcher::Read{
        std::move(content),
        ClipboardPreview(std::to_string(width) + " \u00d7 " + std::to_string(height), std::move(thumbnail))};
}

} // namespace

PasteboardWatcher::PasteboardWatcher(host::Pasteboard& pasteboard, host::Workspace& workspace,
                                     host::MainQueue& mainQueue)
    : pasteboard_(pasteboard), workspace_(workspace), mainQueue_(mainQueue),
      lastChangeCount_(pasteboard_.changeCount()) {}

PasteboardWatcher::~PasteboardWatcher() {
    stop();
}

// Absent both when nothing is in front and when the application in front has no identifier.
std::optional<std::string> PasteboardWatcher::frontIdentifier() const {
    const auto front = workspace_.frontmostApplication();
    return front ? front->bundleIdentifier : std::nullopt;
}

void PasteboardWatcher::start(Verdict shouldRead, Receiver onCopy) {
    stop();
    shouldRead_ = std::move(shouldRead);
    onCopy_ = std::move(onCopy);
    // What is already on the pasteboard counts as seen, so only later copies are reported. The
    // application now in front is noted at once, as it can copy without being activated again.
    lastChangeCount_ = pasteboard_.changeCount();
    frontSinceLastCheck_.clear();
    if (auto front = frontIdentifier())
        frontSinceLastCheck_.insert(std::move(*front));
    activations_ = workspace_.observeActivations([this](const host::RunningApplication& app) {
        if (app.bundleIdentifier)
            frontSinceLastCheck_.insert(*app.bundleIdentifier);
    });
    // The applications in front between two looks are known only from the activations told, or
    // else from a look at the front at each tick. Where the front is never known (no window
    // manager keeps it), nothing comes to it between two looks either.
    if (workspace_.tellsEveryFrontChange()) {
        changes_ = pasteboard_.observeChanges([this] {
            // Once the loop is free: the owner that just took the clipboard can answer by then,
            // and changes that come together make one look.
            if (toldLook_.isCancelled())
                toldLook_ = mainQueue_.postAfter(0, [this] { check(); });
        });
    }
    // The timer takes over when front changes are not all told or the pasteboard gave no active
    // observation, so one of the two drives check.
    if (!changes_.isActive())
        timer_ = mainQueue_.repeating(interval, [this] { check(); });
}

void PasteboardWatcher::stop() {
    timer_.cancel();
    timer_ = {};
    changes_.reset();
    toldLook_.cancel();
    activations_.reset();
}

void PasteboardWatcher::check() {
    // The set is taken and started anew before the count is compared, so a look judges only the
    // applications noted since the look before; the one in front now is carried into the next
    // interval.
    std::set<std::string> frontApps = std::exchange(frontSinceLastCheck_, {});
    if (auto front = frontIdentifier())
        frontSinceLastCheck_.insert(std::move(*front));

    const std::int64_t count = pasteboard_.changeCount();
    if (count == lastChangeCount_)
        return;
    // Marked as seen before the checks, so a copy that is refused is not examined again at the
    // next look.
    lastChangeCount_ = count;

    const std::vector<std::string> types = pasteboard_.types();
    if (PasteboardMarkers::shouldSkip(types))
        return;
    if (!shouldRead_ || !shouldRead_(frontApps))
        return;
    std::optional<Read> copied = read(pasteboard_);
    if (!copied)
        return;
    // A change during the read may have mixed two copies, so the result is dropped; the newer
    // count still differs from lastChangeCount_, and a later look takes it up.
    if (pasteboard_.changeCount() != count)
        return;
    if (onCopy_)
        onCopy_(Copy{std::move(copied->content), std::move(copied->preview), frontIdentifier()});
}

std::optional<PasteboardWatcher::Read> PasteboardWatcher::read(const host::Pasteboard& pasteboard) {
    if (auto files = readFiles(pasteboard))
        return files;
    // Text decides the outcome once offered: if readText refuses it for its size or invalid bytes,
    // a picture beside it is not tried.
    if (auto stringData = pasteboard.data(host::PasteboardType::string))
        return readText(std::move(*stringData), pasteboard);
    return readPicture(pasteboard);
}

} // namespace corvella
