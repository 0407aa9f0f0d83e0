/*
 * Works out which actions suit a set of shelf items and builds their menu. entries() settles the
 * entries, their order, their enabled state and the files they act on without creating a widget;
 * make() turns that list into a QMenu whose actions call the controller or the given targets.
 * converts() picks the files for the convert entry by extension alone, without opening them.
 */
#include "CorvellaApp/DropZone/ShelfItemMenu.h"

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Extract/ExtractNaming.h"

#include <QMenu>
#include <QStringList>

#include <algorithm>

namespace corvella::ShelfItemMenu {

namespace {

QString text(const char* english) {
    // The context has to equal the one in the QT_TRANSLATE_NOOP marks below, as the translation
    // tools file the strings under it.
    return AppLocale::text("corvella::ShelfItemMenu", english);
}

} // namespace

bool converts(const std::filesystem::path& path) {
    // Pictures, videos and sounds, by the extensions the desktop knows them by.
    static const QStringList extensions{
        "png",  "jpg", "jpeg", "gif", "bmp",  "tif",  "tiff", "webp", "heic", "heif", "avif", "ico",
        "mov",  "mp4", "m4v",  "avi", "mkv",  "webm", "mpg",  "mpeg", "3gp",  "wmv",  "flv",  "ts",
        "mp3",  "m4a", "aac",  "wav", "aiff", "aif",  "flac", "ogg",  "oga",  "opus", "wma",
    };
    // extension() keeps its dot, which mid(1) drops, so "Clip.MP4" becomes "mp4". A name such as
    // ".png" counts as having no extension and is refused, and so is "clip.", where nothing is
    // left after the dot.
    const QString extension = QString::fromStdString(path.extension().string()).mid(1).toLower();
    return !extension.isEmpty() && !path.stem().empty() && extensions.contains(extension);
}

std::vector<Entry> entries(const std::vector<ShelfItem>& items, bool canConvert) {
    const auto isKind = [](ShelfItem::Kind kind) { return [kind](const ShelfItem& item) { return item.kind == kind; }; };
    std::vector<std::filesystem::path> convertible;
    std::vector<std::filesystem::path> archives;
    for (const ShelfItem& item : items) {
        // Only a file's text is a path; links and texts must not be read as one. A file can then
        // end up in both lists, in one or in neither.
        if (item.kind != ShelfItem::Kind::file)
            continue;
        const std::filesystem::path path(item.text);
        if (converts(path))
            convertible.push_back(path);
        if (ExtractNaming::looksLikeArchive(path.filename().string()))
            archives.push_back(path);
    }

    std::vector<Entry> result;
    // One item that is not a text is enough for this entry. With no items all_of is true and
    // any_of below is false, so an empty list gets neither of these two entries.
    if (!std::all_of(items.begin(), items.end(), isKind(ShelfItem::Kind::text)))
        result.push_back({Action::open, text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Open")), true, {}});
    if (std::any_of(items.begin(), items.end(), isKind(ShelfItem::Kind::file)))
        result.push_back({Action::showInFileManager,
                          text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Show in File Manager")), true, {}});
    // Carries only the files that qualify: of a .png, a .txt and a link, just the .png goes along.
    // Without a way to convert, the entry stays visible but disabled.
    if (!convertible.empty())
        result.push_back({Action::convert, text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Convert…")),
                          canConvert, convertible});
    if (!archives.empty())
        result.push_back(
            {Action::extract, text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Extract…")), true, archives});
    result.push_back({Action::copy,
                      items.size() == 1 ? text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Copy"))
                                        : text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Copy All")),
                      true,
                      {}});
    // This desktop has no share picker, so the menu has no share entry.
    result.push_back({Action::separator, {}, true, {}});
    // Both titles stand for the same action, which removes the items the menu was made for.
    result.push_back({Action::remove,
                      items.size() == 1
                          ? text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Remove from Drop Zone"))
                          : text(QT_TRANSLATE_NOOP("corvella::ShelfItemMenu", "Clear Drop Zone")),
                      true,
                      {}});
    return result;
}

// The caller owns the returned menu and has to keep it alive while it is open, or release it and
// let it delete itself on closing.
std::unique_ptr<QMenu> make(const std::vector<ShelfItem>& items, DropZoneController& controller,
                            const Targets& targets, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QStringLiteral("shelfItemMenu"));
    // Converting counts as possible when a convert target was given.
    for (const Entry& entry : entries(items, static_cast<bool>(targets.convert))) {
        if (entry.action == Action::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.title);
        action->setEnabled(entry.enabled);
        // The handler runs long after this loop, so it holds copies of the items, the entry and
        // the targets. The controller is captured by reference, which holds because it is also the
        // connection's context: once it is destroyed, the handler is no longer called.
        QObject::connect(action, &QAction::triggered, &controller,
                         [&controller, items, entry, targets] {
                             switch (entry.action) {
                             case Action::open:
                                 controller.open(items);
                                 return;
                             case Action::showInFileManager:
                                 controller.showInFileManager(items);
                                 return;
                             case Action::convert:
                                 if (targets.convert)
                                     targets.convert(entry.files, true);
                                 return;
                             case Action::extract:
                                 // The extract entry is enabled whether or not there is a target.
                                 // Calling an empty std::function would throw, so without a target
                                 // a click does nothing.
                                 if (targets.extract)
                                     targets.extract(entry.files, true);
                                 return;
                             case Action::copy:
                                 controller.copy(items);
                                 return;
                             case Action::remove:
                                 controller.remove(items);
                                 return;
                             // Not reached, as the loop adds separators without a handler; the
                             // case keeps the switch complete.
                             case Action::separator:
                                 return;
                             }
                         });
    }
    return menu;
}

} // namespace corvella::ShelfItemMenu
