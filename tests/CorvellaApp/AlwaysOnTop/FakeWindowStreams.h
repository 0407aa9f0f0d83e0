#pragma once

#include "CorvellaApp/AlwaysOnTop/WindowStreams.h"

#include <map>
#include <set>
#include <vector>

namespace corvella::test {

// Window streams whose lookups and starts wait until the test finishes them, as the system
// answers later, and whose frames and errors the test sends.
class FakeWindowStreams final : public WindowStreams {
public:
    struct PendingStart {
        std::uint32_t windowID = 0;
        WindowPixels::PixelSize pixels;
        Handlers handlers;
        std::function<void(std::optional<StreamId>)> started;
    };

    void findWindow(std::uint32_t windowID, std::function<void(bool found)> done) override {
        ++findCount;
        pendingFinds.emplace_back(windowID, std::move(done));
    }
    void start(std::uint32_t windowID, WindowPixels::PixelSize pixels, Handlers handlers,
               std::function<void(std::optional<StreamId>)> started) override {
        pendingStarts.push_back({windowID, pixels, std::move(handlers), std::move(started)});
    }
    void stop(StreamId stream) override {
        running.erase(stream);
        handlers.erase(stream);
        stopped.push_back(stream);
    }

    // Counts the keepers of each window's picture.
    host::Subscription keepPicture(std::uint32_t windowID) override {
        ++kept[windowID];
        return host::Subscription([this, windowID] {
            if (--kept[windowID] == 0)
                kept.erase(windowID);
        });
    }

    // Answers every pending lookup: found when the window is in `capturable`.
    void finishFinds() {
        auto pending = std::move(pendingFinds);
        pendingFinds.clear();
        for (auto& [windowID, done] : pending)
            done(capturable.contains(windowID));
    }
    // Finishes every pending start, successfully or not; returns the streams made.
    std::vector<StreamId> finishStarts(bool succeed = true) {
        auto pending = std::move(pendingStarts);
        pendingStarts.clear();
        std::vector<StreamId> made;
        for (PendingStart& start : pending) {
            started.push_back({start.windowID, start.pixels});
            if (!succeed) {
                start.started(std::nullopt);
                continue;
            }
            const StreamId id = nextId++;
            running.insert(id);
            handlers[id] = start.handlers;
            made.push_back(id);
            start.started(id);
        }
        return made;
    }
    void finishAll() {
        finishFinds();
        finishStarts();
    }
    // A complete frame of a running stream.
    void sendFrame(StreamId stream, QImage picture = QImage(4, 3, QImage::Format_ARGB32)) {
        if (const auto found = handlers.find(stream); found != handlers.end())
            found->second.frame(picture);
    }
    // The stream stops on its own; its handlers are kept so a stale report can be sent too.
    void failStream(StreamId stream, std::optional<Handlers> through = std::nullopt) {
        Handlers target = through ? *through : handlers.at(stream);
        running.erase(stream);
        handlers.erase(stream);
        target.stoppedWithError(stream);
    }

    std::set<std::uint32_t> capturable;
    std::map<std::uint32_t, int> kept;
    int findCount = 0;
    std::vector<std::pair<std::uint32_t, std::function<void(bool)>>> pendingFinds;
    std::vector<PendingStart> pendingStarts;
    // Every start that was answered, with the size asked for.
    std::vector<std::pair<std::uint32_t, WindowPixels::PixelSize>> started;
    std::set<StreamId> running;
    std::map<StreamId, Handlers> handlers;
    std::vector<StreamId> stopped;
    StreamId nextId = 1;
};

} // namespace corvella::test
