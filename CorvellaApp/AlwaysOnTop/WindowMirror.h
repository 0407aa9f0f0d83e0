#pragma once

#include "CorvellaApp/AlwaysOnTop/WindowStreams.h"
#include "CorvellaCore/Switcher/WindowGeometry.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvella {

class MirrorPanel;

// The live copy of one pinned window: a floating panel over the real window's frame showing the
// window's picture from a stream of that one window. The copy comes on screen only once it is
// wanted there and a first picture has arrived; it streams only while the pin controller wants a
// live picture. The window is looked up once, at the first start; when it cannot be captured, or
// a held stream stops with an error, `onWindowGone` runs. From its making until it closes the copy
// has the window's whole picture kept, so that its pictures show the window's own pixels where
// other windows (the copy itself among them) cover it. Main thread only.
class WindowMirror final : public QObject {
    Q_OBJECT
public:
    // The pixels per point when the panel is on no screen.
    static constexpr double defaultScale = 2.0;

    WindowMirror(std::uint32_t windowID, WindowStreams& streams, std::function<void()> onClick,
                 std::function<void()> onWindowGone, QObject* parent = nullptr);
    ~WindowMirror() override;

    // Places the copy over `frame` (y growing downward), shows it as soon as a picture exists and
    // keeps the stream running at the frame's size. A frame with a number that is not finite
    // changes nothing.
    void show(WindowRect frame);
    // Takes the copy off screen; the stream is left as it is.
    void hide();
    // Starts or keeps the stream at `size` points, or stops it.
    void setStreaming(bool on, WindowSize size);
    // Hides the copy, stops the stream and closes the panel; the copy is not used again.
    void close();

    std::uint32_t windowID() const { return windowID_; }
    MirrorPanel& panel() const { return *panel_; }
    bool isStarting() const { return isStarting_; }
    bool wantsStream() const { return wantsStream_; }
    bool wantsVisible() const { return wantsVisible_; }
    bool hasFrame() const { return hasFrame_; }
    bool isStreaming() const { return stream_.has_value(); }
    // The size in points the last start was asked for.
    WindowSize size() const { return size_; }

private:
    void startStream(WindowSize size);
    void startFoundStream(WindowSize size, double scale);
    void stopStream();
    void receive(const QImage& picture);
    void streamStopped(WindowStreams::StreamId stream);
    double scale() const;

    const std::uint32_t windowID_;
    WindowStreams& streams_;
    std::unique_ptr<MirrorPanel> panel_;
    const std::function<void()> onWindowGone_;
    host::Subscription keptPicture_;
    // The window was found among the windows that may be captured.
    bool found_ = false;
    std::optional<WindowStreams::StreamId> stream_;
    bool isStarting_ = false;
    bool wantsStream_ = false;
    bool wantsVisible_ = false;
    bool hasFrame_ = false;
    bool closed_ = false;
    WindowSize size_;
    // Handlers that run after this copy has gone do nothing.
    host::Lifetime lifetime_;
};

} // namespace corvella
