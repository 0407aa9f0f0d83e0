#pragma once

#include "Host/Executor.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"
#include "Host/ScreenCapture.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace corvella {

// Small pictures of windows for the window switcher, by window number, 360 pixels wide. Pictures
// are taken off the main thread, all windows of one request at once, and stored on the main
// thread. A picture stays until a newer one replaces it or `keepOnly` drops it. Main thread only.
class ThumbnailCache : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        // Where the pictures are taken: the executor's pool in the program.
        host::Lane& lane;
        // Where the windows of one request are taken at once.
        host::Executor& executor;
        host::ScreenCapture& screenCapture;
        host::MainQueue& mainQueue;
    };

    explicit ThumbnailCache(Dependencies dependencies, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    const std::map<std::uint32_t, QImage>& images() const { return images_; }
    const std::set<std::uint32_t>& inFlight() const { return inFlight_; }

    // Takes new pictures of the listed windows that are not already being taken. Nothing without
    // the screen-recording permission.
    void refresh(const std::vector<std::uint32_t>& windowIDs);
    // Drops every picture whose window is not in `windowIDs`; pictures being taken still arrive.
    void keepOnly(const std::set<std::uint32_t>& windowIDs);

    // The pictures of `windowIDs`, one capture per window, as many at once as the executor's pool
    // runs; windows without a picture are left out. Blocks its caller: never on the main thread.
    static std::map<std::uint32_t, QImage> capture(host::Executor& executor,
                                                   host::ScreenCapture& screenCapture,
                                                   const std::vector<std::uint32_t>& windowIDs);

signals:
    // A picture was stored or dropped.
    void imagesChanged();

private:
    void store(const std::vector<std::uint32_t>& windowIDs, std::map<std::uint32_t, QImage> pictures);

    Dependencies dependencies_;
    std::map<std::uint32_t, QImage> images_;
    std::set<std::uint32_t> inFlight_;
    // Work that finishes after this cache has gone stores nothing.
    host::Lifetime lifetime_;
};

} // namespace corvella
