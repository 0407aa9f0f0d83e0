#pragma once

#include "CorvellaApp/Extract/ExtractSection.h"
#include "CorvellaApp/Shortcuts/HotKeyAction.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvella {

class AlwaysOnTopToolsSection;
class ColorPickerController;
class ExcludedAppsList;
class IdleQuitList;
class HotKeyManager;
class HotKeyRecorderView;
class Permissions;
class SettingsSource;

namespace host {
class MainQueue;
class Workspace;
} // namespace host

// The tools page of the main window: one scrolling column of sections that gather the settings of
// the desktop tools (pinning windows on top, the color picker with its palettes and contrast
// checker, the drop zone, extraction, keep awake, the applications that hold the computer awake
// and the rules for quitting unused applications). Every control writes one field of the settings
// model at once; the page keeps nothing of its own. Shortcut rows are there only when a hot-key
// manager exists. Main thread only.
class ToolsView : public QWidget {
    Q_OBJECT

public:
    // One entry of a picker: the stored value and its text.
    using Option = std::pair<std::int64_t, QString>;

    // "A session lasts": the keep-awake session lengths in minutes, with their long labels.
    static std::vector<Option> sessionLengthOptions();
    // "Stop on battery at": "Never" (0), then 10%, 20%, 30% and 50%.
    static std::vector<Option> batteryMinimumOptions();
    // The position of a stored value among the options; none for a value that is not offered.
    static std::optional<int> optionIndex(const std::vector<Option>& options, std::int64_t value);

    struct Dependencies {
        // The settings model every control writes.
        SettingsSource& viewModel;
        ColorPickerController& colorPicker;
        Permissions& permissions;
        // None until the status item has started its hot keys: the shortcut rows are then left out.
        HotKeyManager* hotKeys;
        host::MainQueue& mainQueue;
        // The installed applications the application lists choose from.
        host::Workspace& workspace;
        // What the Extract section reads and changes of the desktop's default applications.
        ExtractSection::Defaults extractDefaults;
    };

    explicit ToolsView(Dependencies dependencies, QWidget* parent = nullptr);

    // Whether idle quitting can run on this desktop; when it cannot, its section says so.
    void setIdleQuitAvailable(bool available);
    // Whether the drop zone sees drags in other applications, so that shaking a file or taking it
    // to the top edge can show the shelf; when it cannot, its section says so beside those options.
    void setDropZoneSeesDrags(bool seen);
    // Whether the window manager keeps pinned windows above the others itself
    // (`WindowServer::keepsWindowsAbove`): the pinning note then speaks of the window, not a copy.
    void setWindowManagerKeepsPinsAbove(bool keeps);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A shortcut row's place in its section; empty without a hot-key manager.
    struct RecorderSlot {
        QWidget* holder = nullptr;
        const char* title = nullptr;
        HotKeyAction action{};
    };

    QGroupBox* makeColorPickerSection();
    QGroupBox* makeDropZoneSection();
    QGroupBox* makeKeepAwakeSection();
    QGroupBox* makeKeepAwakeAppsSection();
    QGroupBox* makeQuitUnusedAppsSection();
    QWidget* pickerRow(const char* name, QLabel*& label, QComboBox*& picker, QWidget* parent);
    QWidget* recorderSlot(const char* title, HotKeyAction action, QWidget* parent);
    void fillRecorder(RecorderSlot& slot);
    void retranslate();
    void render();

    SettingsSource& viewModel_;
    ColorPickerController& colorPicker_;
    Permissions& permissions_;
    QPointer<HotKeyManager> hotKeys_;
    host::MainQueue& mainQueue_;
    host::Workspace& workspace_;
    std::vector<RecorderSlot> recorders_;

    QGroupBox* colorPickerSection_;
    QLabel* copyAsLabel_;
    QComboBox* copyAs_;
    QLabel* colorPickerNote_;
    QWidget* clearRecentRow_;
    QPushButton* clearRecent_;

    QGroupBox* dropZoneSection_;
    QCheckBox* dropZoneShake_;
    QCheckBox* dropZoneTopEdge_;
    QLabel* dropZoneTopEdgeNote_;
    QLabel* dropZoneDragsUnseenNote_;
    AlwaysOnTopToolsSection* alwaysOnTopSection_;
    QLabel* dropZoneNote_;
    QLabel* dropZoneLoginNote_;

    QGroupBox* keepAwakeSection_;
    QLabel* sessionLengthLabel_;
    QComboBox* sessionLength_;
    QCheckBox* displaySleep_;
    QLabel* displaySleepNote_;
    QLabel* batteryMinimumLabel_;
    QComboBox* batteryMinimum_;
    QLabel* keepAwakeNote_;

    QGroupBox* keepAwakeAppsSection_;
    ExcludedAppsList* keepAwakeApps_;
    QLabel* keepAwakeAppsNote_;

    QGroupBox* quitUnusedAppsSection_;
    IdleQuitList* idleQuitList_;
    QLabel* quitUnusedAppsNote_;
    QLabel* idleQuitUnavailableNote_;
};

} // namespace corvella
