#pragma once

#include "Host/ObserverList.h"
#include "Host/Pasteboard.h"

#include <functional>

namespace corvella::host {

// A pasteboard that the test fills as another application would, and that keeps what the program
// wrote. Each `set` and each `write` is one change, told to the observers of changes when the test
// sets `tellsChanges` (as the desktop's clipboard does); otherwise the count must be looked at.
class SimulatedPasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return changeCount_; }
    Subscription observeChanges(std::function<void()> changed) override {
        return tellsChanges ? changes_.add(std::move(changed)) : Subscription();
    }
    std::vector<std::string> types() const override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) const override;
    std::vector<std::string> filePaths() const override { return filePaths_; }
    void write(const std::vector<PasteboardData>& contents) override;
    void writePrimarySelection(const std::vector<PasteboardData>& contents) override { primary = contents; }

    // Replaces the contents as another application's copy would, with file paths offered as
    // their own list (the test adds a "text/uri-list" entry too when it wants one).
    void set(std::vector<PasteboardData> contents, std::vector<std::string> filePaths = {});
    // One change with only UTF-8 text.
    void setString(std::string_view text);
    // Runs once, during the next read of the contents' data, as a copy made while the program
    // reads would.
    void onNextRead(std::function<void()> action) { onNextRead_ = std::move(action); }

    const std::vector<PasteboardData>& contents() const { return contents_; }
    // How many times the program wrote.
    int writeCount() const { return writes_; }
    // What the program last put on the primary selection.
    std::vector<PasteboardData> primary;
    // Whether changes are told to observers; read when one subscribes.
    bool tellsChanges = false;

private:
    std::vector<PasteboardData> contents_;
    std::vector<std::string> filePaths_;
    std::int64_t changeCount_ = 0;
    int writes_ = 0;
    ObserverList<> changes_;
    mutable std::function<void()> onNextRead_;
};

} // namespace corvella::host
