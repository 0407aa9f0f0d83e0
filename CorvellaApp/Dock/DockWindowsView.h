#pragma once

#include "CorvellaCore/Settings/AppSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace corvella {

class DockClickController;
class ExcludedAppsList;
class Permissions;
class SettingsSource;
class StageManager;

namespace host {
class Workspace;
} // namespace host

// The Dock and windows page of the main window: the Dock click, the applications that keep the
// usual Dock click, and the window switcher, with a notice wherever a missing permission, Stage
// Manager or this desktop keeps a feature from working. Every control writes one field of the
// settings at once, through the settings source; the page keeps nothing of its own. Main thread
// only.
class DockWindowsView : public QWidget {
    Q_OBJECT

public:
    // What the page shows and enables for a state of the settings and the system.
    struct Visibility {
        bool dockPickerEnabled = false;
        bool stageManagerNotice = false;
        bool dockAccessibilityNotice = false;
        bool dockUnavailableNotice = false;
        bool switcherControlsEnabled = false;
        bool scopeCaption = false;
        bool switcherAccessibilityNotice = false;
        bool screenRecordingNotice = false;
        // In place of the Accessibility notices where nothing can grant it: this desktop keeps the
        // feature from working, and nothing is asked for.
        bool dockDesktopNotice = false;
        bool switcherDesktopNotice = false;
        // Beside the shortcut: the window manager holds it, so the switcher is off.
        bool switcherShortcutHeldNotice = false;
        // This desktop lets no Dock click be watched: the Dock click shows off and can't be
        // turned on, its choices are disabled, and one notice says why. The stored choice is kept.
        bool dockCannotWork = false;
        bool operator==(const Visibility&) const = default;
    };

    // `dockUnavailable`: the Dock click is on and permitted but this system cannot watch the Dock.
    // `grantable`: the user could grant a missing permission. `shortcutHeld`: the switcher is on
    // and permitted but another program holds its shortcut. `dockWatchable`: this desktop lets Dock
    // clicks be watched at all.
    static Visibility visibility(const AppSettings& settings, bool accessibility, bool screenRecording,
                                 bool stageManager, bool dockUnavailable, bool grantable = true,
                                 bool shortcutHeld = false, bool dockWatchable = true);

    // Without a Dock-click controller the page cannot tell whether the Dock click works here, and
    // shows no notice for it.
    DockWindowsView(SettingsSource& viewModel, Permissions& permissions, StageManager& stageManager,
                    host::Workspace& workspace, DockClickController* dockClick, QWidget* parent = nullptr);

    // Whether another program holds the switcher's shortcut (told by the switcher, which this page
    // does not reach itself).
    void setSwitcherShortcutHeld(bool held);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* noticeRow(const char* name, QLabel*& text, QPushButton** allow, QWidget* parent);
    QWidget* pickerRow(const char* name, QLabel*& label, QComboBox*& picker, QWidget* parent);
    void retranslate();
    void render();
    void renderShortcutHeldText();

    SettingsSource& viewModel_;
    Permissions& permissions_;
    StageManager& stageManager_;
    host::Workspace& workspace_;
    DockClickController* dockClick_;

    QGroupBox* dockSection_;
    QCheckBox* dockClickToggle_;
    QLabel* dockActionLabel_;
    QComboBox* dockAction_;
    QLabel* dockCaption_;
    QWidget* stageManagerNotice_;
    QLabel* stageManagerText_;
    QWidget* dockAccessibilityNotice_;
    QLabel* dockAccessibilityText_;
    QPushButton* dockAccessibilityAllow_;
    QWidget* dockUnavailableNotice_;
    QLabel* dockUnavailableText_;
    QWidget* dockDesktopNotice_;
    QLabel* dockDesktopText_;

    QGroupBox* excludedSection_;
    ExcludedAppsList* excludedApps_;

    QGroupBox* switcherSection_;
    QCheckBox* switcherToggle_;
    QLabel* shortcutLabel_;
    QComboBox* shortcut_;
    QWidget* shortcutHeldNotice_;
    QLabel* shortcutHeldText_;
    bool switcherShortcutHeld_ = false;
    QLabel* scopeLabel_;
    QComboBox* scope_;
    QLabel* scopeCaption_;
    QCheckBox* thumbnailsToggle_;
    QLabel* switcherCaption_;
    QWidget* switcherAccessibilityNotice_;
    QLabel* switcherAccessibilityText_;
    QPushButton* switcherAccessibilityAllow_;
    QWidget* switcherDesktopNotice_;
    QLabel* switcherDesktopText_;
    QWidget* screenRecordingNotice_;
    QLabel* screenRecordingText_;
    QPushButton* screenRecordingAllow_;
};

} // namespace corvella
