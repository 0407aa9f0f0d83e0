#pragma once

#include "CorvellaCore/Clipboard/ClipboardContent.h"
#include "CorvellaCore/Clipboard/ClipboardPreview.h"
#include "Host/MainQueue.h"
#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace corvella {

namespace host {
class Pasteboard;
class Workspace;
} // namespace host

// Notices every change of the general pasteboard by looking at its change count twice a second,
// asks its owner whether the change may be recorded (given every application that was in front
// since the previous look), reads what was copied and hands it over with the application in front.
// Where the pasteboard tells of its changes and the workspace of every application coming to the
// front (or the front is never known), it looks once after each change instead, and nothing wakes
// it while nothing is copied.
// It writes, stores and logs nothing. Main thread only.
class PasteboardWatcher {
public:
    static constexpr double interval = 0.5;

    // Limits of one read; a value equal to a limit passes.
    static constexpr std::int64_t maxStringBytes = 0x100000;
    static constexpr std::int64_t maxFormattedBytes = 0x400000;
    static constexpr std::int64_t maxPictureDataBytes = 0x4000000;
    static constexpr std::int64_t maxPicturePixels = 0x2625A00;
    static constexpr std::int64_t maxPngBytes = 0xA00000;
    static constexpr int thumbnailMaxPixels = 240;

    struct Copy {
        ClipboardContent content;
        ClipboardPreview preview;
        // The application in front when the read finished; absent when none or it has no identifier.
        std::optional<std::string> sourceApp;

        bool operator==(const Copy&) const = default;
    };
    struct Read {
        ClipboardContent content;
        ClipboardPreview preview;
    };

    using Verdict = std::function<bool(const std::set<std::string>& frontApps)>;
    using Receiver = std::function<void(const Copy&)>;

    PasteboardWatcher(host::Pasteboard& pasteboard, host::Workspace& workspace, host::MainQueue& mainQueue);
    ~PasteboardWatcher();
    PasteboardWatcher(const PasteboardWatcher&) = delete;
    PasteboardWatcher& operator=(const PasteboardWatcher&) = delete;

    // Starts looking; what is on the pasteboard now counts as seen and is never recorded. A
    // running watcher is stopped first.
    void start(Verdict shouldRead, Receiver onCopy);
    // Stops looking; the functions, the last count and the set of front applications stay.
    void stop();
    bool isRunning() const { return timer_.isValid() || changes_.isActive(); }
    // Whether it looks only when told of a change (no timer runs).
    bool looksWhenTold() const { return changes_.isActive(); }

    // What a reader of the pasteboard finds: files first, then text, then a picture. Once text is
    // there, a limit that fails ends the read with nothing.
    static std::optional<Read> read(const host::Pasteboard& pasteboard);

private:
    void check();
    std::optional<std::string> frontIdentifier() const;

    host::Pasteboard& pasteboard_;
    host::Workspace& workspace_;
    host::MainQueue& mainQueue_;
    host::TaskHandle timer_;
    host::Subscription changes_;
    host::TaskHandle toldLook_;
    std::int64_t lastChangeCount_ = 0;
    std::set<std::string> frontSinceLastCheck_;
    host::Subscription activations_;
    Verdict shouldRead_;
    Receiver onCopy_;
};

} // namespace corvella
