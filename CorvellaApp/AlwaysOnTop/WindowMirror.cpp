/*
 * Steers one floating copy by two wishes, wantsVisible_ and wantsStream_, and by answers that
 * WindowStreams gives later. show() and setStreaming() record the wishes and go through
 * startStream(), which looks the window up if need be, and startFoundStream(), which asks for the
 * stream. Since the wishes can change in between, they are checked again when an answer comes.
 * Pictures reach the panel through receive(), and the first one brings a wanted panel on screen.
 * After close(), show() and setStreaming() do nothing.
 */
#include "CorvellaApp/AlwaysOnTop/WindowMirror.h"

#include "CorvellaApp/AlwaysOnTop/MirrorPanel.h"
#include "CorvellaCore/AlwaysOnTop/AlwaysOnTop.h"

#include <QScreen>

namespace corvella {

WindowMirror::WindowMirror(std::uint32_t windowID, WindowStreams& streams, std::function<void()> onClick,
                           std::function<void()> onWindowGone, QObject* parent)
    : QObject(parent), windowID_(windowID), streams_(streams),
      panel_(std::make_unique<MirrorPanel>(std::move(onClick))), onWindowGone_(std::move(onWindowGone)),
      keptPicture_(streams.keepPicture(windowID)) {}

// Stops only a stream already held; one still starting is stopped by its own answer in
// startFoundStream().
WindowMirror::~WindowMirror() {
    if (stream_)
        streams_.stop(*stream_);
}

double WindowMirror::scale() const {
    const QScreen* screen = panel_->screen();
    return screen ? screen->devicePixelRatio() : defaultScale;
}

void WindowMirror::show(WindowRect frame) {
    if (closed_)
        return;
    const auto rect = AlwaysOnTop::panelRect(frame);
    if (!rect)
        return;
    const QRect geometry(rect->x, rect->y, rect->width, rect->height);
    if (panel_->geometry() != geometry)
        panel_->setGeometry(geometry);
    wantsVisible_ = true;
    // Without a picture yet, only the wish is kept, and receive() shows the panel later.
    if (hasFrame_) {
        panel_->show();
        panel_->raise();
    }
    const WindowSize size{frame.width < 0 ? -frame.width : frame.width,
                          frame.height < 0 ? -frame.height : frame.height};
    wantsStream_ = true;
    // A stream's pixel size is fixed when it starts, so a frame going from 800 by 600 to 1000 by
    // 600 needs a new stream. The old one must go first, because startStream() returns while one
    // is held.
    if (stream_ && size != size_)
        stopStream();
    size_ = size;
    startStream(size);
}

// The last picture and hasFrame_ stay, so the next show() can bring the panel back at once.
void WindowMirror::hide() {
    wantsVisible_ = false;
    panel_->hide();
}

void WindowMirror::setStreaming(bool on, WindowSize size) {
    if (closed_)
        return;
    if (!on) {
        wantsStream_ = false;
        stopStream();
        return;
    }
    wantsStream_ = true;
    if (stream_ && size != size_)
        stopStream();
    size_ = size;
    startStream(size);
}

void WindowMirror::close() {
    wantsVisible_ = false;
    panel_->hide();
    // Cleared so that a stream still starting is stopped when its answer comes.
    wantsStream_ = false;
    stopStream();
    keptPicture_.reset();
    panel_->close();
    closed_ = true;
}

// isStarting_ keeps a second start from overlapping the first; each way a start can end has to
// clear it, or no stream would start again.
void WindowMirror::startStream(WindowSize size) {
    if (stream_ || isStarting_)
        return;
    isStarting_ = true;
    const double pixelsPerPoint = scale();
    if (found_) {
        startFoundStream(size, pixelsPerPoint);
        return;
    }
    streams_.findWindow(windowID_, lifetime_.guard([this, size, pixelsPerPoint](bool found) {
        if (!found) {
            isStarting_ = false;
            if (onWindowGone_)
                onWindowGone_();
            return;
        }
        found_ = true;
        startFoundStream(size, pixelsPerPoint);
    }));
}

void WindowMirror::startFoundStream(WindowSize size, double pixelsPerPoint) {
    if (!wantsStream_) {
        isStarting_ = false;
        return;
    }
    // A size another application reports may be anything: a window without a usable size
    // streams nothing.
    const auto pixels = WindowPixels::streamSize(size, pixelsPerPoint);
    if (!pixels) {
        isStarting_ = false;
        return;
    }
    WindowStreams::Handlers handlers{
        .frame = lifetime_.guard([this](const QImage& picture) { receive(picture); }),
        .stoppedWithError = lifetime_.guard([this](WindowStreams::StreamId stream) { streamStopped(stream); }),
    };
    // The start's answer is not wrapped in lifetime_.guard(): a dropped answer would lose the id,
    // and the stream would run on with nobody to stop it. The answer checks `life` itself and,
    // once the copy has gone, uses this local reference instead of the member.
    WindowStreams& streams = streams_;
    streams_.start(windowID_, *pixels, std::move(handlers),
                   [this, life = lifetime_.handle(), &streams](std::optional<WindowStreams::StreamId> stream) {
                       // A stream that starts after this copy has gone is stopped at once.
                       if (!life.alive()) {
                           if (stream)
                               streams.stop(*stream);
                           return;
                       }
                       isStarting_ = false;
                       if (!stream)
                           return;
                       if (wantsStream_)
                           stream_ = stream;
                       else
                           streams.stop(*stream);
                   });
}

void WindowMirror::stopStream() {
    if (!stream_)
        return;
    const WindowStreams::StreamId stream = *stream_;
    stream_.reset();
    streams_.stop(stream);
}

void WindowMirror::receive(const QImage& picture) {
    panel_->setPicture(picture);
    // hasFrame_ is never reset, so only the first picture shows the panel from here; later it is
    // up to show().
    if (hasFrame_)
        return;
    hasFrame_ = true;
    if (wantsVisible_) {
        panel_->show();
        panel_->raise();
    }
}

void WindowMirror::streamStopped(WindowStreams::StreamId stream) {
    // A report about a stream no longer held, such as one replaced after a change of size, must
    // not count as the window being gone.
    if (stream_ != stream)
        return;
    stream_.reset();
    if (onWindowGone_)
        onWindowGone_();
}

} // namespace corvella
