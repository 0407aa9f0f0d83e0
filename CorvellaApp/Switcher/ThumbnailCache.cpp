/*
 * Keeps the latest picture of each window and captures new ones off the calling thread. A refresh
 * passes the wanted windows to the executor, whose work captures them in parallel and posts the
 * result to the main queue, where it is stored and announced. `images_` and `inFlight_` are
 * touched only in the calling methods and in the posted step, never in the capture work, so they
 * need no lock.
 */
#include "CorvellaApp/Switcher/ThumbnailCache.h"

#include "CorvellaApp/Switcher/WindowPictureImage.h"
#include "CorvellaCore/Switcher/WindowPixels.h"
#include "Host/Host.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace corvella {

namespace {

// Each capture waits on the X server rather than on a processor, so more run at once than there are cores.
QThreadPool& capturePool() {
    // Never deleted: the destructor of a thread pool waits for its running tasks, which could hold
    // up the program's exit.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(16);
        return made;
    }();
    return *pool;
}

} // namespace

ThumbnailCache::ThumbnailCache(Executor executor, QObject* parent)
    : QObject(parent), executor_(std::move(executor)), self_(std::make_shared<ThumbnailCache*>(this)) {
    if (!executor_)
        executor_ = [](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); };
}

ThumbnailCache::~ThumbnailCache() = default;

ThumbnailCache& ThumbnailCache::shared() {
    static ThumbnailCache* cache = new ThumbnailCache;
    return *cache;
}

std::map<std::uint32_t, QImage> ThumbnailCache::capture(host::ScreenCapture& screenCapture,
                                                        const std::vector<std::uint32_t>& windowIDs) {
    const auto pictureSize = [](WindowSize points) { return WindowPixels::thumbnailSize(points); };
    const QList<std::uint32_t> ids(windowIDs.begin(), windowIDs.end());
    // Blocks until all captures are done, and keeps the order of the input, so `images[i]` belongs
    // to `ids[i]`.
    const QList<QImage> images =
        QtConcurrent::blockingMapped<QList<QImage>>(&capturePool(), ids, [&](std::uint32_t id) -> QImage {
            const auto picture = screenCapture.captureWindow(id, pictureSize);
            return picture ? windowPictureImage(*picture) : QImage();
        });
    std::map<std::uint32_t, QImage> result;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!images[i].isNull())
            result.emplace(ids[i], images[i]);
    return result;
}

void ThumbnailCache::refresh(const std::vector<std::uint32_t>& windowIDs) {
    host::ScreenCapture& screenCapture = host::current().screenCapture;
    if (!screenCapture.preflight())
        return;
    std::vector<std::uint32_t> wanted;
    // Skips windows already being captured and repeated ones: for 5, 5, 7 with 7 in flight, only 5
    // is wanted.
    for (std::uint32_t id : windowIDs)
        if (!inFlight_.contains(id) && std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back(id);
    if (wanted.empty())
        return;
    // Marked before the work is handed over, because an executor may run it at once and `store`
    // must find the marks to clear.
    inFlight_.insert(wanted.begin(), wanted.end());
    host::MainQueue& mainQueue = host::current().mainQueue;
    // The work holds no pointer to the cache itself, only a weak one that stops locking once the
    // cache is destroyed; late pictures are then dropped.
    executor_([wanted, &screenCapture, &mainQueue, weakSelf = std::weak_ptr<ThumbnailCache*>(self_)] {
        auto pictures = capture(screenCapture, wanted);
        mainQueue.post([wanted, weakSelf, pictures = std::move(pictures)]() mutable {
            if (const auto self = weakSelf.lock())
                (*self)->store(wanted, std::move(pictures));
        });
    });
}

void ThumbnailCache::store(const std::vector<std::uint32_t>& windowIDs,
                           std::map<std::uint32_t, QImage> pictures) {
    for (auto& [id, image] : pictures) {
        images_[id] = std::move(image);
        emit imagesChanged();
    }
    // Clears every requested window, also those whose capture failed. These keep their older
    // picture, if any, and can be requested again.
    for (std::uint32_t id : windowIDs)
        inFlight_.erase(id);
}

void ThumbnailCache::keepOnly(const std::set<std::uint32_t>& windowIDs) {
    // Erasing can only shrink the map, so comparing sizes is enough to detect a change.
    const std::size_t before = images_.size();
    std::erase_if(images_, [&](const auto& entry) { return !windowIDs.contains(entry.first); });
    if (images_.size() != before)
        emit imagesChanged();
}

} // namespace corvella
