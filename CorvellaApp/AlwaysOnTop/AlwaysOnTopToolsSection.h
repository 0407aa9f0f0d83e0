#pragma once

#include <QGroupBox>
#include <QPointer>

class QLabel;
class QPushButton;

namespace corvella {

class HotKeyManager;
class Permissions;

namespace host {
class MainQueue;
} // namespace host

// The tools page's "Always on Top" section: the shortcut row (only with a hot-key manager), a note
// on how pinned windows work here, and a warning with an "Allow…" button for each permission that
// is missing.
class AlwaysOnTopToolsSection final : public QGroupBox {
    Q_OBJECT
public:
    AlwaysOnTopToolsSection(Permissions& permissions, HotKeyManager* hotKeys, host::MainQueue& mainQueue,
                            QWidget* parent = nullptr);

    // Whether the window manager keeps a pinned window itself above the others
    // (`WindowServer::keepsWindowsAbove`); the note then says so in place of the live copy.
    void setWindowManagerKeepsAbove(bool keeps);

private:
    void retranslate();
    void render();

    Permissions& permissions_;
    QPointer<HotKeyManager> hotKeys_;
    host::MainQueue& mainQueue_;
    bool windowManagerKeepsAbove_ = false;
    QWidget* recorderHolder_ = nullptr;
    QLabel* note_;
    QWidget* accessibilityRow_;
    QLabel* accessibilityText_ = nullptr;
    QPushButton* accessibilityAllow_;
    QWidget* screenRecordingRow_;
    QLabel* screenRecordingText_ = nullptr;
    QPushButton* screenRecordingAllow_;
    // Where nothing can grant the permissions: this desktop keeps pinning from working.
    QWidget* desktopRow_;
    QLabel* desktopText_ = nullptr;
};

} // namespace corvella
