#pragma once

#include <QImageIOHandler>
#include <QImageReader>

#include <memory>

namespace corvella {

// Reads a PNG picture with the library's own PNG reader, asked for by name. A reader that has to
// guess the format asks every image-format module first, which loads them all with their
// libraries; this one only ever asks for the PNG reader. Every question is passed on to it.
class PngImageHandler final : public QImageIOHandler {
public:
    PngImageHandler();
    ~PngImageHandler() override;

    // Whether the device's next bytes are a PNG signature (without reading them).
    static bool startsWithPng(QIODevice* device);
    // True while this thread asks the PNG reader: the module that makes these handlers must not
    // offer one then, or the reader would be handed back to itself.
    static bool asking();

    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant& value) override;

private:
    QImageReader& reader() const;

    mutable std::unique_ptr<QImageReader> reader_;
    mutable QIODevice* readerDevice_ = nullptr;
};

} // namespace corvella
