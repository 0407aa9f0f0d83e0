/*
 * Takes window pictures in the background and holds them by window number. refresh() marks the
 * wanted windows as in flight and sends capture() to the lane; the result returns through the main
 * queue to store(), which keeps the pictures and clears the marks. Since the maps are touched only
 * on the main thread, they need no lock.
 */
#include "CorvellaApp/Windows/ThumbnailCache.h"

#include "CorvellaApp/Windows/WindowPictureImage.h"
#include "CorvellaCore/Switcher/WindowPixels.h"
#include "Host/Host.h"

#include <algorithm>

namespace corvella {

ThumbnailCache::ThumbnailCache(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(dependencies) {}

ThumbnailCache::~ThumbnailCache() = default;

std::map<std::uint32_t, QImage> ThumbnailCache::capture(host::Executor& executor,
                                                        host::ScreenCapture& screenCapture,
                                                        const std::vector<std::uint32_t>& windowIDs) {
    const auto pictureSize = [](WindowSize points) { return WindowPixels::thumbnailSize(points); };
    // Each parallel task writes its own preallocated slot, so the tasks share no element; the map
    // is built after they finish.
    std::vector<QImage> images(windowIDs.size());
    host::forEachIndex(executor, windowIDs.size(), [&](std::size_t i) {
        if (const auto picture = screenCapture.captureWindow(windowIDs[i], pictureSize))
            images[i] = windowPictureImage(*picture);
    });
    std::map<std::uint32_t, QImage> result;
    for (std::size_t i = 0; i < windowIDs.size(); ++i)
        if (!images[i].isNull())
            result.emplace(windowIDs[i], std::move(images[i]));
    return result;
}

void ThumbnailCache::refresh(const std::vector<std::uint32_t>& windowIDs) {
    host::ScreenCapture& screenCapture = dependencies_.screenCapture;
    if (!screenCapture.preflight())
        return;
    // Skips windows in flight and repeats within the request: for 5, 5, 8 with 8 in flight, only 5
    // is taken.
    std::vector<std::uint32_t> wanted;
    for (std::uint32_t id : windowIDs)
        if (!inFlight_.contains(id) && std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back(id);
    if (wanted.empty())
        return;
    inFlight_.insert(wanted.begin(), wanted.end());
    // The background job captures no `this`, because it may still run when the cache is gone.
    host::runThenDeliver(
        dependencies_.lane, dependencies_.mainQueue, lifetime_,
        [wanted, &executor = dependencies_.executor, &screenCapture](std::stop_token) {
            return capture(executor, screenCapture, wanted);
        },
        [this, wanted](std::map<std::uint32_t, QImage> pictures) { store(wanted, std::move(pictures)); });
}

void ThumbnailCache::store(const std::vector<std::uint32_t>& windowIDs,
                           std::map<std::uint32_t, QImage> pictures) {
    // A window whose capture failed is absent here and keeps its earlier picture.
    for (auto& [id, image] : pictures) {
        images_[id] = std::move(image);
        emit imagesChanged();
    }
    // Clears all requested ids, including those without a picture; otherwise refresh() would skip
    // those windows from then on.
    for (std::uint32_t id : windowIDs)
        inFlight_.erase(id);
}

void ThumbnailCache::keepOnly(const std::set<std::uint32_t>& windowIDs) {
    const std::size_t before = images_.size();
    std::erase_if(images_, [&](const auto& entry) { return !windowIDs.contains(entry.first); });
    if (images_.size() != before)
        emit imagesChanged();
}

} // namespace corvella
