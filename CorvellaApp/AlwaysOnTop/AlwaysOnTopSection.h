#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvella {

class AlwaysOnTopController;
class HotKeyManager;
class Permissions;
class ShortcutHintLabel;

namespace host {
class GlobalHotKeys;
class Workspace;
} // namespace host

// The menu-bar panel's section for pinning windows: the "Pin Window in Front" button, a warning
// that leads to the tools page while a permission is missing or else a hint naming the shortcut
// while nothing is pinned, and one row per pinned window with its application's icon, its title
// and an unpin button. It follows the pins and the permissions as they change.
class AlwaysOnTopSection final : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        AlwaysOnTopController& alwaysOnTop;
        Permissions& permissions;
        // Absent until the status item has started: the hint names the default shortcut.
        HotKeyManager* hotKeys = nullptr;
        host::Workspace& workspace;
        // The keyboard layout that names the shortcut's keys.
        host::GlobalHotKeys& globalHotKeys;
        // Shows the main window on its tools page.
        std::function<void()> showToolsPage;
        // What "Pin Window in Front" does: pins or unpins the window that was in front before the
        // panel holding this section took the front. The controller's window in front when absent.
        std::function<void()> toggleWindowInFront = {};
    };

    explicit AlwaysOnTopSection(Dependencies dependencies, QWidget* parent = nullptr);

private:
    void render();

    Dependencies dependencies_;
    QPushButton* pinButton_;
    QPushButton* warning_;
    ShortcutHintLabel* hint_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

} // namespace corvella
