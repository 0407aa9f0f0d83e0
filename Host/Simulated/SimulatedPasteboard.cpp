/*
 * Holds typed contents in memory and counts each replacement as one change. Both the program's
 * `write` and the test's `set` and `setString` end in `set`, which swaps the contents, raises the
 * change count and then notifies. File paths are kept beside the contents, and `write` derives
 * them from the URI list.
 */
#include "Host/Simulated/SimulatedPasteboard.h"

#include <QUrl>

#include <algorithm>

namespace corvella::host {

std::vector<std::string> SimulatedPasteboard::types() const {
    std::vector<std::string> names;
    for (const auto& entry : contents_)
        names.push_back(entry.type);
    return names;
}

std::optional<std::vector<std::uint8_t>> SimulatedPasteboard::data(std::string_view type) const {
    // The action is taken out before it runs, so a read made inside it does not start it again. It
    // runs before the lookup, so this read already returns what the action put there.
    if (auto action = std::exchange(onNextRead_, {}))
        action();
    const auto found = std::find_if(contents_.begin(), contents_.end(),
                                    [&](const PasteboardData& entry) { return entry.type == type; });
    return found == contents_.end() ? std::nullopt : std::optional(found->bytes);
}

void SimulatedPasteboard::write(const std::vector<PasteboardData>& contents) {
    ++writes_;
    std::vector<std::string> paths;
    for (const auto& entry : contents) {
        if (entry.type != PasteboardType::uriList)
            continue;
        // The length is passed because the bytes need not end in a null.
        const QString list = QString::fromUtf8(reinterpret_cast<const char*>(entry.bytes.data()),
                                               static_cast<qsizetype>(entry.bytes.size()));
        // Skips the empty part after the last line break. A list of one file URL and one web URL
        // yields one path.
        for (const QString& line : list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QUrl url(line);
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdString());
        }
    }
    set(contents, std::move(paths));
}

void SimulatedPasteboard::set(std::vector<PasteboardData> contents, std::vector<std::string> filePaths) {
    contents_ = std::move(contents);
    filePaths_ = std::move(filePaths);
    // Contents and count are both new before observers hear of it, so they can read them at once.
    ++changeCount_;
    changes_.notify();
}

void SimulatedPasteboard::setString(std::string_view text) {
    set({PasteboardData{std::string(PasteboardType::string),
                        std::vector<std::uint8_t>(text.begin(), text.end())}});
}

} // namespace corvella::host
