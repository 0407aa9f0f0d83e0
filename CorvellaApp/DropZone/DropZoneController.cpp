/*
 * Keeps a shelf of dropped files, links, pictures and texts, and shows its panel when a drag calls
 * for it. start() empties the cache folder and has mouse events sent to handle(), which judges
 * from the drag's types, the pointer and the settings whether to show the panel. A drop goes
 * through accept() to add(), which gives a file a bookmark, a shelf entry and a thumbnail.
 * Bookmarks and thumbnails are keyed by path, so code that removes an item or changes its path
 * must keep both maps in step, as forget() and refreshFiles() do.
 */
#include "CorvellaApp/DropZone/DropZoneController.h"

#include "CorvellaApp/DropZone/DropZonePanel.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/DropZone/DropZoneCachePaths.h"
#include "CorvellaCore/DropZone/DropZoneHotZone.h"
#include "CorvellaCore/DropZone/DropZonePlacement.h"
#include "Host/Host.h"
#include "Host/PrivateFiles.h"
#include "Host/ReadableFile.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QUuid>
#include <QWidget>

#include <string_view>

namespace corvella {

namespace {

// The sizes of a thumbnail: 64 points at twice the pixels.
constexpr int thumbnailPixels = 128;
// Drag events of a press within which its drag must turn out to carry something the shelf takes.
constexpr int typeCheckEvents = 20;
// How long an empty shelf summoned by a drag stays after the button is released.
constexpr double emptyShelfDelay = 1.0;

// Tries the PNG bytes, then the TIFF bytes, then whatever picture the toolkit makes of the data. A
// format that is offered but cannot be decoded gives way to the next. When nothing fits the result
// is a null image, which accept() tests for.
QImage pictureFrom(const QMimeData& data) {
    for (const char* type : {"image/png", "image/tiff"}) {
        if (!data.hasFormat(QString::fromLatin1(type)))
            continue;
        QByteArray bytes = data.data(QString::fromLatin1(type));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // The reader's own allocation limit turns away pictures too large to hold.
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    if (data.hasImage())
        return qvariant_cast<QImage>(data.imageData());
    return {};
}

} // namespace

const std::set<std::string>& DropZoneController::draggedTypes() {
    static const std::set<std::string> types{
        "text/uri-list", "text/x-moz-url", "image/png",
        "image/tiff",    "text/plain",     "text/plain;charset=utf-8",
        "UTF8_STRING",   "STRING",         "XdndDirectSave0",
    };
    return types;
}

std::filesystem::path DropZoneController::cacheFolder(const std::filesystem::path& cachesDirectory) {
    return cachesDirectory / "com.morvantelsie.corvella" / "DropZone";
}

// The references and the cache folder are read from dependencies_, since the parameter has been
// moved from by then. This relies on dependencies_ being declared before them in the class, as
// members are initialised in declaration order.
DropZoneController::DropZoneController(SettingsSource& settings, Dependencies dependencies, QObject* parent)
    : QObject(parent), settings_(settings), dependencies_(std::move(dependencies)),
      dragMonitor_(dependencies_.dragMonitor), fileBookmarks_(dependencies_.bookmarks),
      filePromises_(dependencies_.filePromises), mainQueue_(dependencies_.mainQueue), log_(dependencies_.log),
      pasteboard_(dependencies_.pasteboard), workspace_(dependencies_.workspace),
      cacheFolder_(dependencies_.cacheFolder.empty() ? cacheFolder(dependencies_.paths.cachesDirectory())
                                                     : dependencies_.cacheFolder) {}

// The monitor and the settings observation go first, so that neither calls into a controller being
// taken apart. The panel uses the controller by reference and is therefore deleted while the
// members still exist; if it is already gone, the pointer is null and the delete does nothing.
DropZoneController::~DropZoneController() {
    monitor_.reset();
    settingsObservation_.reset();
    delete panel_.data();
}

const AppSettings& DropZoneController::currentSettings() const {
    return settings_.settings();
}

void DropZoneController::info(const std::string& message) {
    log_.info(host::LogCategory::dropZone, message);
}

void DropZoneController::start() {
    if (started_)
        return;
    started_ = true;
    // Nothing of the previous run's shelf survives: the shelf lives in memory only. The folder
    // above, which an earlier version left open, is made the user's alone, and so is whatever
    // could not be removed.
    if (dependencies_.fileTree.resolved(cacheFolder_.parent_path()))
        (void)host::PrivateFiles::makeFolder(cacheFolder_.parent_path());
    (void)dependencies_.fileOperations.removeAll(cacheFolder_);
    if (dependencies_.fileTree.exists(cacheFolder_))
        (void)host::PrivateFiles::tightenAll(cacheFolder_);
    settingsObservation_ =
        settings_.observe([this, life = lifetime_.handle()] { life.post(mainQueue_, [this] { trackSettings(); }); });
    trackSettings();
}

void DropZoneController::trackSettings() {
    const AppSettings settings = currentSettings();
    // One monitor serves both ways of summoning. Turning the shake off while the top edge stays on
    // leaves the monitor untouched, as handle() reads the two settings for itself. Where no
    // monitor could be had, the next call tries again.
    const bool wanted = settings.dropZoneShake || settings.dropZoneTopEdge;
    if (wanted && !monitor_.isActive()) {
        monitor_ = dragMonitor_.monitorLeftMouse([this](const host::GlobalMouseEvent& event) { handle(event); });
        info(monitor_.isActive() ? "watching drags to summon the shelf"
                                 : "drags cannot be watched here; the shelf comes only when asked for");
    } else if (!wanted && monitor_.isActive()) {
        monitor_.reset();
        info("no longer watching drags");
    }
}

void DropZoneController::handle(const host::GlobalMouseEvent& event) {
    using Type = host::GlobalMouseEvent::Type;
    switch (event.type) {
    case Type::leftDown:
        // The drag data may still be that of an earlier drag. A count that later differs from this
        // one shows that the present press has begun a drag of its own.
        changeCountAtMouseDown_ = dragMonitor_.dragChangeCount();
        dragEvents_ = 0;
        isFileDrag_ = false;
        shake_ = ShakeDetector{};
        return;
    case Type::leftDragged: {
        ++dragEvents_;
        if (!isFileDrag_) {
            // Types are read only once the count has moved, and only in events 1 to 20 of the
            // press. If event 5 brings nothing the shelf takes, events 6 to 20 look again; from
            // event 21 on the drag is ignored until the next press. After a match the check is not
            // repeated.
            if (dragEvents_ <= typeCheckEvents && dragMonitor_.dragChangeCount() != changeCountAtMouseDown_) {
                const std::vector<std::string> types = dragMonitor_.dragTypes();
                isFileDrag_ = std::any_of(types.begin(), types.end(), [](const std::string& type) {
                    return draggedTypes().count(type) > 0;
                });
            }
            if (!isFileDrag_)
                return;
        }
        if (isPanelVisible())
            return;
        const DropZonePoint pointer = dragMonitor_.pointerLocation();
        const AppSettings settings = currentSettings();
        // The top edge is tried before the shake, and a hit ends the event, so the panel is placed
        // once. The screen index refers to the very list that was passed in.
        if (settings.dropZoneTopEdge) {
            const std::vector<DropZoneScreen> screens = dragMonitor_.screens();
            if (const auto hit = DropZoneHotZone::topEdgeHit(screens, pointer)) {
                showBelow(hit->hotRect, screens[hit->screenIndex], true);
                return;
            }
        }
        if (settings.dropZoneShake && shake_.add(pointer.x, event.timestamp))
            showAround(pointer, true);
        return;
    }
    case Type::leftUp:
        if (!openedByDrag_)
            return;
        // The drop may be handled after the release is seen, so emptiness is tested a second
        // later: released at 10.0, tested at 11.0. An item that has arrived by then keeps the
        // panel open.
        openedByDrag_ = false;
        // Not cancelled by anything: the check always runs.
        mainQueue_.postAfter(emptyShelfDelay, lifetime_.guard([this] {
                                 if (shelf_.empty())
                                     hide();
                             }));
        return;
    }
}

// The panel is made when first needed. panel_ becomes null if the widget is deleted elsewhere, and
// the next call then makes a new one.
QWidget* DropZoneController::ensurePanel() {
    if (panel_)
        return panel_;
    if (dependencies_.makePanel) {
        panel_ = dependencies_.makePanel(*this);
    } else {
        auto* panel = new DropZonePanel(*this);
        panel->onClose = lifetime_.guard([this] { hide(); });
        panel_ = panel;
    }
    return panel_;
}

void DropZoneController::showBelow(const DropZoneRect& hotRect, const DropZoneScreen& screen, bool byDrag) {
    QWidget* panel = ensurePanel();
    present(DropZonePlacement::below(hotRect, screen, panel->width(), panel->height()), byDrag);
}

void DropZoneController::showAround(DropZonePoint point, bool byDrag) {
    QWidget* panel = ensurePanel();
    const std::vector<DropZoneScreen> screens = dragMonitor_.screens();
    std::optional<DropZoneScreen> mainScreen;
    if (!screens.empty())
        mainScreen = screens.front();
    present(DropZonePlacement::around(point, screens, mainScreen, panel->width(), panel->height()), byDrag);
}

void DropZoneController::present(DropZonePoint origin, bool byDrag) {
    QWidget* panel = ensurePanel();
    openedByDrag_ = byDrag;
    // Must come before the visibility is read below: when the last file of the shelf has gone,
    // this call hides the panel, and showing it again is then signalled as a new showing.
    refreshFiles();
    const DropZonePoint topLeft =
        host::DesktopCoordinates::topLeftOf(origin, panel->height(), dragMonitor_.desktopHeight());
    panel->move(static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)));
    const bool wasVisible = panel->isVisible();
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->show();
    panel->raise();
    info("shown");
    if (!wasVisible)
        emit panelVisibleChanged(true);
}

void DropZoneController::orderOut() {
    if (!panel_ || !panel_->isVisible())
        return;
    panel_->hide();
    emit panelVisibleChanged(false);
}

void DropZoneController::hide() {
    orderOut();
    // Otherwise a panel hidden under a hovering drag could come back with its highlight still on.
    setTargeted(false);
}

bool DropZoneController::isPanelVisible() const {
    return panel_ && panel_->isVisible();
}

// Passing false keeps openedByDrag_ clear, so the next button release does not start the check
// that puts an empty shelf away.
void DropZoneController::toggle() {
    if (isPanelVisible())
        hide();
    else
        showAround(dragMonitor_.pointerLocation(), false);
}

void DropZoneController::setTargeted(bool targeted) {
    if (isTargeted_ == targeted)
        return;
    isTargeted_ = targeted;
    emit isTargetedChanged(targeted);
}

std::optional<std::filesystem::path> DropZoneController::newCacheFolder() {
    // What is dropped may be private: the cache and every drop folder in it are the user's alone,
    // made so from the start, and what an earlier version left more open in it is tightened.
    if (dependencies_.fileTree.resolved(cacheFolder_.parent_path()))
        (void)host::PrivateFiles::makeFolder(cacheFolder_.parent_path());
    if (!host::PrivateFiles::makeFolder(cacheFolder_))
        return std::nullopt;
    (void)host::PrivateFiles::tightenAll(cacheFolder_);
    // Each drop gets a folder of its own, so two pictures with the same file name do not collide,
    // and forget() can delete one folder without touching another drop.
    const std::string name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    const std::filesystem::path folder = cacheFolder_ / name;
    if (!host::PrivateFiles::makeFolder(folder))
        return std::nullopt;
    return folder;
}

// Takes the first kind of content that yields something and leaves the rest, so the order of the
// steps decides. Two local files and a web link in one drop give two file items and no link. False
// tells the panel to refuse the drop.
bool DropZoneController::accept(const QMimeData& data) {
    // 1. Files.
    std::vector<ShelfItem> files;
    std::vector<ShelfItem> links;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            if (!path.isEmpty())
                files.push_back(ShelfItem::file(path.toStdString()));
        } else if (url.isValid() && !url.scheme().isEmpty()) {
            links.push_back(ShelfItem::link(url.toString(QUrl::FullyEncoded).toStdString()));
        }
    }
    if (!files.empty()) {
        add(files);
        return true;
    }
    // 2. Files the dragging program has yet to write: all go into one new drop folder and join the
    //    shelf one by one as they arrive. Without a folder, the links are next.
    if (const auto promises = filePromises_.promises(data); !promises.empty()) {
        if (const auto folder = newCacheFolder()) {
            for (const auto& promise : promises) {
                // The callback may come after the controller has gone, so it holds its own pointer
                // to the main queue and touches the controller only in the posted task.
                promise->deliver(*folder, [queue = &mainQueue_, this, life = lifetime_.handle()](
                                              std::optional<std::filesystem::path> written) {
                    // A file that could not be written is left out without a word.
                    if (!written)
                        return;
                    life.post(*queue, [this, path = written->string()] {
                        // Written by the dragging program with rights of its choosing.
                        (void)host::PrivateFiles::tightenAll(path);
                        add({ShelfItem::file(path)});
                    });
                });
            }
            return true;
        }
    }
    // 3. Links.
    if (!links.empty()) {
        add(links);
        return true;
    }
    // 4. A picture without a file: our own copy in a new drop folder.
    const QImage picture = pictureFrom(data);
    if (!picture.isNull()) {
        // Without a folder, or when the encoding fails, the drop goes on to its text; a failed
        // write refuses it instead.
        if (const auto folder = newCacheFolder()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (picture.save(&buffer, "PNG") && !png.isEmpty()) {
                const QString name =
                    AppLocale::text("corvella::DropZoneController",
                                    QT_TRANSLATE_NOOP("corvella::DropZoneController", "Picture")) +
                    QStringLiteral(".png");
                const std::filesystem::path path = *folder / name.toStdString();
                if (!host::PrivateFiles::writeNewFile(
                        path, std::string_view(png.constData(), static_cast<std::size_t>(png.size()))))
                    return false;
                add({ShelfItem::file(path.string())});
                return true;
            }
        }
    }
    // 5. Text.
    if (data.hasText()) {
        const QString text = data.text();
        if (!text.isEmpty()) {
            add({ShelfItem::plainText(text.toStdString())});
            return true;
        }
    }
    return false;
}

void DropZoneController::add(const std::vector<ShelfItem>& items) {
    for (const ShelfItem& item : items) {
        if (item.kind != ShelfItem::Kind::file || bookmarks_.count(item.text))
            continue;
        // A file for which no bookmark can be made still joins the shelf, but only until the next
        // refreshFiles(), which has nothing to resolve and takes it off.
        if (auto bookmark = fileBookmarks_.make(item.text))
            bookmarks_.emplace(item.text, std::move(*bookmark));
    }
    const DropShelf before = shelf_;
    // Adding can push other items off the shelf. They are handed back here, so that their
    // bookmarks, thumbnails and any copies of ours go too.
    const std::vector<ShelfItem> fallen = shelf_.add(items);
    forget(fallen);
    if (!(shelf_ == before))
        emit shelfChanged();
    for (const ShelfItem& item : items)
        loadThumbnail(item);
    info("added " + std::to_string(items.size()) + " item(s)");
}

// A file shows its plain icon at once and its picture later. The map entry made here also marks
// the path as begun, so adding the same file again does not start a second read.
void DropZoneController::loadThumbnail(const ShelfItem& item) {
    if (item.kind != ShelfItem::Kind::file || thumbnails_.count(item.text))
        return;
    thumbnails_[item.text] = QFileIconProvider().icon(QFileInfo(QString::fromStdString(item.text)));
    emit thumbnailsChanged();
    // Decoding a large picture takes long enough to stall the shelf: it is read on the pool, and
    // the picture comes back to the main thread.
    host::runThenDeliver(
        dependencies_.executor.pool(), mainQueue_, lifetime_,
        [path = item.text](std::stop_token stop) -> QImage {
            // Runs on a pool thread, so it holds a copy of the path and nothing of the controller.
            // It returns a QImage because a QPixmap belongs to the main thread.
            if (stop.stop_requested())
                return {};
            // Only a regular file is read, through the descriptor it was checked on: a FIFO named
            // like a picture would otherwise hold a pool thread for good.
            const host::ReadableFile file = host::ReadableFile::open(path);
            if (!file.isOpen())
                return {};
            QImageReader reader(QString::fromStdString(file.reopenPath()));
            // A camera's picture stands as the camera was held (its EXIF orientation).
            reader.setAutoTransform(true);
            if (!reader.canRead())
                return {};
            // The stored size: the bound is square, so a quarter turn afterwards changes nothing.
            const QSize size = reader.size();
            // The bound must be set before reading: 4000 by 3000 then comes out as 128 by 96,
            // while 100 by 80 is left as it is. A picture whose size is not known beforehand is
            // read in full.
            if (size.isValid() && (size.width() > thumbnailPixels || size.height() > thumbnailPixels))
                reader.setScaledSize(size.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio));
            return reader.read();
        },
        [this, key = item.text](QImage image) {
            const auto entry = thumbnails_.find(key);
            // A file forgotten meanwhile gets no picture.
            if (image.isNull() || entry == thumbnails_.end())
                return;
            entry->second = QIcon(QPixmap::fromImage(image));
            emit thumbnailsChanged();
        });
}

void DropZoneController::remove(const std::vector<ShelfItem>& items) {
    const DropShelf before = shelf_;
    shelf_.remove(items);
    forget(items);
    if (!(shelf_ == before))
        emit shelfChanged();
    if (shelf_.empty())
        hide();
}

// Drops what is kept for the items besides their shelf entries, which the callers have already
// removed. A file that is not our own copy loses only its bookmark and thumbnail and stays on the
// disk.
void DropZoneController::forget(const std::vector<ShelfItem>& items) {
    bool thumbnailsChangedNow = false;
    for (const ShelfItem& item : items) {
        if (item.kind != ShelfItem::Kind::file)
            continue;
        bookmarks_.erase(item.text);
        thumbnailsChangedNow |= thumbnails_.erase(item.text) > 0;
        // Only our own copies, each in a drop folder directly inside the cache folder, are deleted.
        const auto folder = DropZoneCachePaths::dropFolderOfOwnCopy(cacheFolder_.string(), item.text);
        if (!folder)
            continue;
        const std::filesystem::path file = std::filesystem::path(item.text).lexically_normal();
        host::FileOperations& files = dependencies_.fileOperations;
        // A directory is not deleted here, so its drop folder is not empty and stays too, until
        // start() clears the cache in a later run.
        if (const auto status = dependencies_.fileTree.status(file);
            status && status->kind != host::FileTree::Kind::directory)
            (void)files.remove(file);
        // The drop folder goes once nothing is left in it.
        bool empty = true;
        // Promised files of one drop share a folder: with three of them, removing two leaves it
        // standing and the third takes it along. A folder that cannot be listed is kept.
        if (files.listFolder(*folder, [&empty](host::FolderEntry&&) { empty = false; }) && empty)
            (void)files.remove(*folder);
    }
    if (thumbnailsChangedNow)
        emit thumbnailsChanged();
}

// Works through a copy of the items, because the shelf changes on the way. A file whose bookmark
// leads to an existing path stays, under the new path if it moved; one without a bookmark, or
// whose file is gone, is taken off. The shelf signal waits for the end of the loop, so listeners
// hear of several changes once.
void DropZoneController::refreshFiles() {
    const std::vector<ShelfItem> items = shelf_.items();
    bool changed = false;
    bool thumbnailsMoved = false;
    for (const ShelfItem& item : items) {
        if (item.kind != ShelfItem::Kind::file)
            continue;
        std::optional<std::string> resolved;
        if (const auto bookmark = bookmarks_.find(item.text); bookmark != bookmarks_.end())
            resolved = fileBookmarks_.resolve(bookmark->second);
        if (resolved && dependencies_.fileTree.exists(*resolved)) {
            if (*resolved == item.text)
                continue;
            shelf_.replace(item, ShelfItem::file(*resolved));
            // When a.txt has become b.txt, its entries are lifted out of both maps and stored
            // under the new path, replacing what was there. Left under the old key, they would no
            // longer be found for the item.
            if (auto node = bookmarks_.extract(item.text)) {
                node.key() = *resolved;
                bookmarks_.insert_or_assign(*resolved, std::move(node.mapped()));
            }
            if (auto node = thumbnails_.extract(item.text)) {
                thumbnails_.insert_or_assign(*resolved, std::move(node.mapped()));
                thumbnailsMoved = true;
            }
            changed = true;
            continue;
        }
        shelf_.remove({item});
        forget({item});
        changed = true;
        if (shelf_.empty()) {
            orderOut();
            setTargeted(false);
        }
    }
    if (thumbnailsMoved)
        emit thumbnailsChanged();
    if (changed)
        emit shelfChanged();
}

void DropZoneController::open(const std::vector<ShelfItem>& items) {
    const auto openUrl = dependencies_.openUrl ? dependencies_.openUrl
                                               : std::function<bool(const QUrl&)>(&QDesktopServices::openUrl);
    for (const ShelfItem& item : items) {
        if (item.kind == ShelfItem::Kind::file) {
            openUrl(QUrl::fromLocalFile(QString::fromStdString(item.text)));
        } else if (item.kind == ShelfItem::Kind::link) {
            // Parsed strictly, so a malformed link is passed over and not repaired. Plain text
            // items match neither branch and are not opened.
            const QUrl url(QString::fromStdString(item.text), QUrl::StrictMode);
            if (url.isValid() && !url.scheme().isEmpty())
                openUrl(url);
        }
    }
}

void DropZoneController::showInFileManager(const std::vector<ShelfItem>& items) {
    // One file manager window per folder: the first of the folder's files is shown selected.
    std::set<std::string> folders;
    for (const ShelfItem& item : items) {
        if (item.kind != ShelfItem::Kind::file)
            continue;
        // insert() reports true only for a folder not met before: /a/1, /a/2 and /b/3 reveal /a/1
        // and /b/3.
        if (folders.insert(std::filesystem::path(item.text).parent_path().string()).second)
            (void)workspace_.revealInFileManager(item.text);
    }
}

std::unique_ptr<QMenu> DropZoneController::menu(const std::vector<ShelfItem>& items, QWidget* parent) {
    return ShelfItemMenu::make(items, *this, menuTargets_, parent);
}

void DropZoneController::copy(const std::vector<ShelfItem>& items) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The line break goes between texts and not after the last, so a single item is copied
        // exactly as it stands.
        if (i > 0)
            joined += '\n';
        joined += items[i].text;
    }
    pasteboard_.write({{std::string(host::PasteboardType::string),
                        std::vector<std::uint8_t>(joined.begin(), joined.end())}});
}

} // namespace corvella
