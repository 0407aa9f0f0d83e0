#include "CorvellaApp/App/PngImageHandler.h"

#include <QIODevice>
#include <QStringList>

namespace corvella {

namespace {

thread_local int askingDepth = 0;

// Marks the thread as asking the PNG reader for as long as it lives.
class Asking {
public:
    Asking() { ++askingDepth; }
    ~Asking() { --askingDepth; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
};

} // namespace

PngImageHandler::PngImageHandler() = default;
PngImageHandler::~PngImageHandler() = default;

bool PngImageHandler::startsWithPng(QIODevice* device) {
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    return device && device->isReadable() && device->peek(8) == QByteArray(signature, 8);
}

bool PngImageHandler::asking() {
    return askingDepth > 0;
}

QImageReader& PngImageHandler::reader() const {
    // The device may be replaced between questions; the reader follows it.
    if (!reader_ || readerDevice_ != device()) {
        reader_ = std::make_unique<QImageReader>(device(), QByteArrayLiteral("png"));
        reader_->setAutoDetectImageFormat(false);
        // Whether to turn the picture is the caller's reader's choice: it asks for the transform.
        reader_->setAutoTransform(false);
        readerDevice_ = device();
    }
    return *reader_;
}

bool PngImageHandler::canRead() const {
    if (!startsWithPng(device()))
        return false;
    setFormat(QByteArrayLiteral("png"));
    return true;
}

bool PngImageHandler::read(QImage* image) {
    const Asking asking;
    QImage picture;
    if (!reader().read(&picture))
        return false;
    *image = std::move(picture);
    return true;
}

bool PngImageHandler::supportsOption(ImageOption option) const {
    switch (option) {
    case Size:
    case ImageFormat:
    case ScaledSize:
    case Description:
    case Quality:
    case ImageTransformation:
        return true;
    default:
        return false;
    }
}

QVariant PngImageHandler::option(ImageOption option) const {
    const Asking asking;
    QImageReader& png = reader();
    switch (option) {
    case Size:
        return png.size();
    case ImageFormat:
        return int(png.imageFormat());
    case ScaledSize:
        return png.scaledSize();
    case Quality:
        return png.quality();
    case ImageTransformation:
        return int(png.transformation());
    case Description: {
        // The picture's texts as the PNG reader gives them: "key: value" pairs apart by a blank line.
        QStringList pairs;
        for (const QString& key : png.textKeys())
            pairs << key + QStringLiteral(": ") + png.text(key).simplified();
        return pairs.join(QStringLiteral("\n\n"));
    }
    default:
        return {};
    }
}

void PngImageHandler::setOption(ImageOption option, const QVariant& value) {
    QImageReader& png = reader();
    switch (option) {
    case ScaledSize:
        png.setScaledSize(value.toSize());
        break;
    case Quality:
        png.setQuality(value.toInt());
        break;
    default:
        break;
    }
}

} // namespace corvella
