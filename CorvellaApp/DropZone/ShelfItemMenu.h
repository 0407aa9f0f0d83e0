#pragma once

#include "CorvellaCore/DropZone/ShelfItem.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace corvella {

class DropZoneController;

// The menu of shelf items: a right click on a tile or on the drag-all chip.
namespace ShelfItemMenu {

enum class Action { open, showInFileManager, convert, extract, copy, remove, separator };

struct Entry {
    Action action = Action::separator;
    // Empty for the separator.
    QString title;
    bool enabled = true;
    // The files handed on by convert and extract: only those that qualify.
    std::vector<std::filesystem::path> files;
};

// Whether a file converts: a picture, a video or a sound by its name's extension.
bool converts(const std::filesystem::path& path);

// The entries for the items, in order. Convert is disabled while no conversion queue is wired.
std::vector<Entry> entries(const std::vector<ShelfItem>& items, bool canConvert);

struct Targets {
    // Hands files to the conversion queue, from the shelf; absent until conversion lands.
    std::function<void(const std::vector<std::filesystem::path>&, bool fromShelf)> convert;
    // Hands files to the extraction queue, from the shelf.
    std::function<void(const std::vector<std::filesystem::path>&, bool fromShelf)> extract;
};

// A new menu over the entries; its actions act on the items as they are now.
std::unique_ptr<QMenu> make(const std::vector<ShelfItem>& items, DropZoneController& controller,
                            const Targets& targets, QWidget* parent = nullptr);

} // namespace ShelfItemMenu

} // namespace corvella
