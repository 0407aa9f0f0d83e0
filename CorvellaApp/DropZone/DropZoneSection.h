#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace corvella {

class DropZoneController;
class HotKeyManager;

namespace host {
class GlobalHotKeys;
} // namespace host

// The drop-zone section of the menu-bar panel's Tools tab: a header whose button shows or hides
// the shelf, and a line telling how a drag summons it, with the shelf's current shortcut.
class DropZoneSection final : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        DropZoneController& dropZone;
        // The shortcut shown in the hint; the default shortcut without a manager.
        HotKeyManager* hotKeys = nullptr;
        // The keyboard layout that names the shortcut's keys.
        host::GlobalHotKeys& globalHotKeys;
    };

    // `closePanel` closes the menu-bar panel before the shelf shows or hides.
    DropZoneSection(Dependencies dependencies, std::function<void()> closePanel, QWidget* parent = nullptr);

    // "Hide" while the shelf shows, "Show" otherwise.
    QString buttonTitle() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    DropZoneController& dropZone_;
    std::function<void()> closePanel_;
    QPushButton* toggle_;
};

} // namespace corvella
