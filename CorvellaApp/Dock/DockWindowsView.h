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
        bool operator==(const Visibility&) const = default;
    };

    // `dockUnavailable`: the Dock click is on and permitted but this system cannot watch the Dock.
    static Visibility visibility(const AppSettings& settings, bool accessibility, bool screenRecording,
                                 bool stageManager, bool dockUnavailable);

    // Without a Dock-click controller the page cannot tell whether the Dock click works here, and
    // shows no notice for it.
    DockWindowsView(SettingsSource& viewModel, Permissions& permissions, StageManager& stageManager,
                    DockClickController* dockClick, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* noticeRow(const char* name, QLabel*& text, QPushButton** allow, QWidget* parent);
    QWidget* pickerRow(const char* name, QLabel*& label, QComboBox*& picker, QWidget* parent);
    void retranslate();
    void render();

    SettingsSource& viewModel_;
    Permissions& permissions_;
    StageManager& stageManager_;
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

    QGroupBox* excludedSection_;
    ExcludedAppsList* excludedApps_;

    QGroupBox* switcherSection_;
    QCheckBox* switcherToggle_;
    QLabel* shortcutLabel_;
    QComboBox* shortcut_;
    QLabel* scopeLabel_;
    QComboBox* scope_;
    QLabel* scopeCaption_;
    QCheckBox* thumbnailsToggle_;
    QLabel* switcherCaption_;
    QWidget* switcherAccessibilityNotice_;
    QLabel* switcherAccessibilityText_;
    QPushButton* switcherAccessibilityAllow_;
    QWidget* screenRecordingNotice_;
    QLabel* screenRecordingText_;
    QPushButton* screenRecordingAllow_;
};

} // namespace corvella
