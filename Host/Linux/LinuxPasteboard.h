#pragma once

#include "Host/ObserverList.h"
#include "Host/Pasteboard.h"

#include <QObject>

namespace corvella::host {

// The desktop's clipboard through Qt (the CLIPBOARD selection on X11). Its change count goes up
// with every change Qt reports, by this program or another, and each one is told to the observers
// of changes (none are told without a toolkit application). The types are the MIME types the
// owner offers; a copy that a password manager marks with "x-kde-passwordManagerHint" = "secret"
// also carries the concealed marker type, so the history never reads it. Needs the
// QGuiApplication; main thread only.
class LinuxPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    // The desktop's hint that a copy is a secret, and the value it has then.
    static constexpr std::string_view passwordManagerHint = "x-kde-passwordManagerHint";
    static constexpr std::string_view secretHint = "secret";

    LinuxPasteboard();

    std::int64_t changeCount() const override { return changeCount_; }
    Subscription observeChanges(std::function<void()> changed) override;
    std::vector<std::string> types() const override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) const override;
    std::vector<std::string> filePaths() const override;
    void write(const std::vector<PasteboardData>& contents) override;
    // PRIMARY, where the toolkit's platform has it (X11).
    void writePrimarySelection(const std::vector<PasteboardData>& contents) override;

private:
    std::int64_t changeCount_ = 0;
    bool tellsChanges_ = false;
    ObserverList<> changes_;
};

} // namespace corvella::host
