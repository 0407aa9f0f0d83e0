#pragma once

#include "CorvellaCore/ColorPicker/ColorFormat.h"

#include <QWidget>

#include <functional>

namespace corvella {

class ColorPickerController;
class KeepAwakeController;

namespace host {
class Clock;
struct Host;
class MainQueue;
class Workspace;
} // namespace host

// The Tools tab of the menu-bar panel: small tools one click from the tray, each in a section of
// its own, separated by dividers and scrolling together. In order: pinning the window in front,
// the color picker, the drop zone and keep awake. Built anew each time the tab is shown.
class ToolsTab final : public QWidget {
    Q_OBJECT
public:
    // Closes the menu-bar panel.
    using ClosePanel = std::function<void()>;
    // Makes a section of the tab as a child of `parent`.
    using SectionFactory = std::function<QWidget*(const ClosePanel& closePanel, QWidget* parent)>;

    struct Dependencies {
        KeepAwakeController& keepAwake;
        ColorPickerController& colorPicker;
        // The format a click on a color copies in.
        std::function<ColorFormat()> copyFormat;
        host::Workspace& workspace;
        host::MainQueue& mainQueue;
        host::Clock& clock;
        // The sections of the window pinning and the drop zone, shown first and third when given.
        SectionFactory makePinSection;
        SectionFactory makeDropZoneSection;
    };

    ToolsTab(Dependencies dependencies, ClosePanel closePanel, QWidget* parent = nullptr);
};

} // namespace corvella
