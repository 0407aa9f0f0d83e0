/*
 * Makes a stream out of single window pictures: a repeating timer on the main queue calls tick(),
 * which has one picture taken on the lane and its image delivered back to the main queue. The
 * stream table is used on the main thread only; work on the lane gets copies of the window number
 * and size. A stream may be stopped while its picture is under way, so each delivery looks the id
 * up again before using the stream. findWindow() and start() post their answers, so a caller hears
 * them on a later turn and not inside its own call.
 */
#include "CorvellaApp/AlwaysOnTop/CapturedWindowStreams.h"

#include "CorvellaApp/Windows/WindowPictureImage.h"
#include "CorvellaCore/Domain/WindowProperties.h"
#include "Host/Host.h"

namespace corvella {

namespace {

// Whatever is missing from the answer counts as not listed: no answer, no array, or no entry with
// a matching number. In tick() this decides whether a failed picture ends the stream.
bool isListed(host::WindowServer& windowServer, std::uint32_t windowID) {
    const auto answer = windowServer.windowList(host::WindowServer::optionIncludingWindow, windowID);
    if (!answer)
        return false;
    const auto* windows = answer->array();
    if (!windows)
        return false;
    for (const PropertyValue& window : *windows) {
        const auto* description = window.dictionary();
        if (!description)
            continue;
        const auto number = description->find(WindowProperty::number);
        if (number == description->end())
            continue;
        // The number is read as a signed 64-bit value and windowID is widened to match; an entry
        // whose number has another type is passed over.
        if (const auto* value = number->second.get<std::int64_t>(); value && *value == std::int64_t(windowID))
            return true;
    }
    return false;
}

} // namespace

struct CapturedWindowStreams::State {
    struct Stream {
        std::uint32_t windowID = 0;
        WindowPixels::PixelSize pixels;
        Handlers handlers;
        host::TaskHandle timer;
        // True from the tick that asks for a picture until its delivery, whether the picture
        // succeeded or not.
        bool capturing = false;
    };
    std::map<StreamId, Stream> streams;
    // Ids only count up, so a late picture or a late stop() for an ended stream cannot hit a newer
    // one.
    StreamId nextId = 1;
};

CapturedWindowStreams::CapturedWindowStreams(Dependencies dependencies, host::Lane& lane)
    : dependencies_(dependencies), lane_(lane), state_(std::make_unique<State>()) {}

CapturedWindowStreams::~CapturedWindowStreams() {
    for (auto& [id, stream] : state_->streams)
        stream.timer.cancel();
}

std::size_t CapturedWindowStreams::streamCount() const { return state_->streams.size(); }

void CapturedWindowStreams::findWindow(std::uint32_t windowID, std::function<void(bool found)> done) {
    const bool found =
        dependencies_.screenCapture.preflight() && isListed(dependencies_.windowServer, windowID);
    lifetime_.handle().post(dependencies_.mainQueue, [done = std::move(done), found] { done(found); });
}

// Without the permission, or with a side below one pixel, no stream is made and `started` gets an
// empty optional.
void CapturedWindowStreams::start(std::uint32_t windowID, WindowPixels::PixelSize pixels, Handlers handlers,
                                  std::function<void(std::optional<StreamId> stream)> started) {
    std::optional<StreamId> made;
    if (dependencies_.screenCapture.preflight() && pixels.width >= 1 && pixels.height >= 1) {
        const StreamId id = state_->nextId++;
        State::Stream stream{.windowID = windowID,
                             .pixels = pixels,
                             .handlers = std::move(handlers),
                             .timer = {},
                             .capturing = false};
        stream.timer = dependencies_.mainQueue.repeating(frameInterval, lifetime_.guard([this, id] { tick(id); }));
        state_->streams.emplace(id, std::move(stream));
        made = id;
    }
    lifetime_.handle().post(dependencies_.mainQueue, [started = std::move(started), made] { started(made); });
}

void CapturedWindowStreams::stop(StreamId stream) {
    const auto found = state_->streams.find(stream);
    if (found == state_->streams.end())
        return;
    found->second.timer.cancel();
    state_->streams.erase(found);
}

host::Subscription CapturedWindowStreams::keepPicture(std::uint32_t windowID) {
    return dependencies_.screenCapture.keepWindowPicture(windowID);
}

// A tick that finds the last picture still under way does nothing. With ticks about 33 ms apart, a
// picture that takes 50 ms makes the second tick return and the third, at about 67 ms, take the
// next one.
void CapturedWindowStreams::tick(StreamId id) {
    const auto found = state_->streams.find(id);
    if (found == state_->streams.end() || found->second.capturing)
        return;
    State::Stream& stream = found->second;
    stream.capturing = true;
    // Taken out here so that the work on the lane uses neither `this` nor the stream table; the
    // ScreenCapture itself must outlive that work.
    host::ScreenCapture& screenCapture = dependencies_.screenCapture;
    const std::uint32_t windowID = stream.windowID;
    const WindowPixels::PixelSize pixels = stream.pixels;
    host::runThenDeliver(
        lane_, dependencies_.mainQueue, lifetime_,
        [&screenCapture, windowID, pixels](std::stop_token) {
            auto picture = screenCapture.captureWindow(windowID, [pixels](WindowSize) { return pixels; });
            return picture ? windowPictureImage(*picture) : QImage();
        },
        [this, id, windowID](QImage image) {
            State* const state = state_.get();
            const auto running = state->streams.find(id);
            if (running == state->streams.end())
                return;
            // Cleared before the image is looked at, so that a failed picture does not block the
            // next tick.
            running->second.capturing = false;
            if (!image.isNull()) {
                // A handler may stop this stream; it is not touched afterwards.
                const auto frame = running->second.handlers.frame;
                if (frame)
                    frame(image);
                return;
            }
            if (isListed(dependencies_.windowServer, windowID))
                return;
            // Copied out because erasing the stream destroys its handlers. When the copy runs, the
            // id is already unknown, and a stop() from inside it does nothing.
            const auto stopped = running->second.handlers.stoppedWithError;
            running->second.timer.cancel();
            state->streams.erase(running);
            if (stopped)
                stopped(id);
        });
}

} // namespace corvella
