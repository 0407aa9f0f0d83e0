#include "Host/Linux/LinuxPasteboard.h"

#include "CorvellaCore/Clipboard/PasteboardMarkers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace corvella::host {

namespace {

QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

const QMimeData* contents() {
    QClipboard* board = clipboard();
    return board ? board->mimeData(QClipboard::Clipboard) : nullptr;
}

QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

LinuxPasteboard::LinuxPasteboard() {
    if (QClipboard* board = clipboard()) {
        connect(board, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard)
                return;
            ++changeCount_;
            changes_.notify();
        });
        tellsChanges_ = true;
    }
}

Subscription LinuxPasteboard::observeChanges(std::function<void()> changed) {
    if (!tellsChanges_)
        return {};
    return changes_.add(std::move(changed));
}

std::vector<std::string> LinuxPasteboard::types() const {
    std::vector<std::string> names;
    const QMimeData* mime = contents();
    if (!mime)
        return names;
    const QStringList formats = mime->formats();
    for (const QString& format : formats)
        names.push_back(format.toStdString());
    if (formats.contains(qString(passwordManagerHint)) &&
        mime->data(qString(passwordManagerHint)).trimmed() ==
            QByteArray(secretHint.data(), secretHint.size()))
        names.emplace_back(PasteboardMarkers::concealed);
    return names;
}

std::optional<std::vector<std::uint8_t>> LinuxPasteboard::data(std::string_view type) const {
    const QMimeData* mime = contents();
    const QString format = qString(type);
    if (!mime || !mime->hasFormat(format))
        return std::nullopt;
    const QByteArray bytes = mime->data(format);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> LinuxPasteboard::filePaths() const {
    std::vector<std::string> paths;
    const QMimeData* mime = contents();
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

namespace {

QMimeData* mimeDataOf(const std::vector<PasteboardData>& contents) {
    auto* mime = new QMimeData;
    for (const auto& entry : contents) {
        mime->setData(QString::fromStdString(entry.type),
                      QByteArray(reinterpret_cast<const char*>(entry.bytes.data()),
                                 static_cast<qsizetype>(entry.bytes.size())));
    }
    return mime;
}

} // namespace

void LinuxPasteboard::write(const std::vector<PasteboardData>& contents) {
    QClipboard* board = clipboard();
    if (!board)
        return;
    board->setMimeData(mimeDataOf(contents), QClipboard::Clipboard);
}

void LinuxPasteboard::writePrimarySelection(const std::vector<PasteboardData>& contents) {
    QClipboard* board = clipboard();
    if (!board || !board->supportsSelection())
        return;
    board->setMimeData(mimeDataOf(contents), QClipboard::Selection);
}

} // namespace corvella::host
