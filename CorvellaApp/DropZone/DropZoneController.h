#pragma once

#include "CorvellaApp/DropZone/ShelfItemMenu.h"
#include "CorvellaCore/DropZone/DropShelf.h"
#include "CorvellaCore/DropZone/DropZoneGeometry.h"
#include "CorvellaCore/DropZone/ShakeDetector.h"
#include "Host/DragMonitor.h"
#include "Host/DragOffers.h"
#include "Host/FileBookmarks.h"
#include "Host/FilePromises.h"
#include "Host/Lifetime.h"
#include "Host/Subscription.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class QMenu;
class QMimeData;

namespace corvella {

class SettingsSource;
struct AppSettings;

namespace host {
class Executor;
class FileOperations;
class FileTree;
class Log;
class MainQueue;
class Pasteboard;
class Paths;
class WindowServer;
class Workspace;
} // namespace host

// The drop zone's running object: it holds the shelf, takes what is dropped onto the panel, keeps
// dropped pictures in a cache folder of its own, follows each file through a bookmark, and shows
// the shelf panel when a drag reaches the top of a screen or is shaken (while the settings ask for
// it), or on request.
class DropZoneController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTargeted READ isTargeted WRITE setTargeted NOTIFY isTargetedChanged)

public:
    struct Dependencies {
        host::DragMonitor& dragMonitor;
        host::FileBookmarks& bookmarks;
        host::FilePromises& filePromises;
        host::MainQueue& mainQueue;
        host::Log& log;
        host::Pasteboard& pasteboard;
        host::Workspace& workspace;
        host::FileTree& fileTree;
        host::FileOperations& fileOperations;
        // Where pictures are decoded for the thumbnails: its pool.
        host::Executor& executor;
        host::Paths& paths;
        // Puts the shelf panel on every desktop.
        host::WindowServer& windowServer;
        // The drop zone's cache folder; the caches folder's "com.morvantelsie.corvella/DropZone"
        // when empty.
        std::filesystem::path cacheFolder = {};
        // Opens a file or a link with the desktop's default handler; the desktop services when absent.
        std::function<bool(const QUrl&)> openUrl = {};
        // Makes the panel at its first showing; the drop zone panel when absent.
        std::function<QWidget*(DropZoneController&)> makePanel = {};
        // Answers receivers of the shelf's drags that read the data at moments the toolkit turns
        // away; only the toolkit answers when absent.
        host::DragOffers* dragOffers = nullptr;
    };

    // The types that make a drag one the shelf can take: URI lists (files and links), Mozilla URLs,
    // PNG and TIFF pictures, text in its MIME and X11 forms, and the direct-save marker by which a
    // program offers a file it has yet to write.
    static const std::set<std::string>& draggedTypes();
    // The cache folder below a caches folder.
    static std::filesystem::path cacheFolder(const std::filesystem::path& cachesDirectory);

    // `settings` is where the controller reads the settings; start() loads them.
    DropZoneController(SettingsSource& settings, Dependencies dependencies, QObject* parent = nullptr);
    ~DropZoneController() override;

    // Empties the cache folder of the previous run and follows the summoning settings. Later calls
    // do nothing.
    void start();
    // Hides the panel when it shows, else shows it around the pointer.
    void toggle();
    // Orders the panel out; the items stay.
    void hide();
    bool isPanelVisible() const;
    QWidget* panel() const { return panel_; }

    const DropShelf& shelf() const { return shelf_; }
    bool isTargeted() const { return isTargeted_; }
    void setTargeted(bool targeted);
    // The picture shown for each file item, by path: the file's icon, later its thumbnail.
    const std::map<std::string, QIcon>& thumbnails() const { return thumbnails_; }
    const std::map<std::string, host::FileBookmark>& bookmarks() const { return bookmarks_; }
    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    // The services the controller works with, for the views over it.
    host::MainQueue& mainQueue() const { return mainQueue_; }
    host::Log& log() const { return log_; }
    host::Paths& paths() const { return dependencies_.paths; }
    host::WindowServer& windowServer() const { return dependencies_.windowServer; }
    // Offers `data` to the receivers of a drag of the shelf's while the subscription lasts.
    host::Subscription offerDragData(host::DragOffers::Data data) const {
        return dependencies_.dragOffers ? dependencies_.dragOffers->offer(std::move(data))
                                        : host::Subscription();
    }

    // Takes what was dropped onto the panel; true when something was taken.
    bool accept(const QMimeData& data);
    void add(const std::vector<ShelfItem>& items);
    // Takes the items off the shelf (deleting our own copies); hides the panel once it is empty.
    void remove(const std::vector<ShelfItem>& items);
    // Follows moved files and drops the items of files that are gone.
    void refreshFiles();
    void open(const std::vector<ShelfItem>& items);
    void showInFileManager(const std::vector<ShelfItem>& items);
    // Puts the items' texts on the clipboard, one a line.
    void copy(const std::vector<ShelfItem>& items);

    // The item menu for the items; its entries act on them as they are now.
    std::unique_ptr<QMenu> menu(const std::vector<ShelfItem>& items, QWidget* parent = nullptr);
    // Late wiring of the conversion and extraction queues that the item menu hands files to.
    void setMenuTargets(ShelfItemMenu::Targets targets) { menuTargets_ = std::move(targets); }

    // One global button event; public for the monitor and for tests.
    void handle(const host::GlobalMouseEvent& event);
    bool hasMonitor() const { return monitor_.isActive(); }

signals:
    void shelfChanged();
    void isTargetedChanged(bool targeted);
    void thumbnailsChanged();
    void panelVisibleChanged(bool visible);

private:
    const AppSettings& currentSettings() const;
    void trackSettings();
    void showBelow(const DropZoneRect& hotRect, const DropZoneScreen& screen, bool byDrag);
    void showAround(DropZonePoint point, bool byDrag);
    void present(DropZonePoint origin, bool byDrag);
    QWidget* ensurePanel();
    void orderOut();
    void forget(const std::vector<ShelfItem>& items);
    void loadThumbnail(const ShelfItem& item);
    std::optional<std::filesystem::path> newCacheFolder();
    void info(const std::string& message);

    SettingsSource& settings_;
    Dependencies dependencies_;
    host::DragMonitor& dragMonitor_;
    host::FileBookmarks& fileBookmarks_;
    host::FilePromises& filePromises_;
    host::MainQueue& mainQueue_;
    host::Log& log_;
    host::Pasteboard& pasteboard_;
    host::Workspace& workspace_;
    std::filesystem::path cacheFolder_;

    DropShelf shelf_;
    bool isTargeted_ = false;
    std::map<std::string, QIcon> thumbnails_;
    std::map<std::string, host::FileBookmark> bookmarks_;
    QPointer<QWidget> panel_;
    host::Subscription monitor_;
    host::Subscription settingsObservation_;
    std::int64_t changeCountAtMouseDown_ = 0;
    int dragEvents_ = 0;
    bool isFileDrag_ = false;
    ShakeDetector shake_;
    bool openedByDrag_ = false;
    bool started_ = false;
    ShelfItemMenu::Targets menuTargets_;
    host::Lifetime lifetime_;
};

} // namespace corvella
