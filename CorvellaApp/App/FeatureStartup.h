#pragma once

namespace corvella {

// Starts every feature with background machinery, once, in one fixed order, on the main thread,
// right after the database is opened and before notification routes are wired. Nothing here
// depends on whether the database opened: each feature falls back on its own.
namespace FeatureStartup {

// The starts, one function each, so the order can be checked with recording stand-ins. A
// feature that is added to the program adds its start here and at its place in `run`.
class Features {
public:
    virtual ~Features() = default;

    // The status item with the global shortcuts: first of all.
    virtual void startStatusItem() = 0;
    // The order in which applications were last used, seeded from the windows on screen.
    virtual void startActivationHistory() = 0;
    // The Dock click.
    virtual void startDockClick() = 0;
    // The order in which windows were last focused: before the switcher, which reads it.
    virtual void startFocusHistory() = 0;
    // The keyboard window switcher.
    virtual void startSwitcher() = 0;
    virtual void startClipboard() = 0;
    virtual void startKeepAwake() = 0;
    virtual void startColorPicker() = 0;
    // The watcher of removed applications, whatever the settings say: they only decide whether a
    // removal is told.
    virtual void startAppRemovalWatcher() = 0;
    // Pinning windows on top, which takes over the focus history's record hook.
    virtual void startAlwaysOnTop() = 0;
    virtual void startDropZone() = 0;
    // The conversion queue, made only, and handed to the drop zone's menu.
    virtual void makeQuickConvert() = 0;
    // The desktop entries through which the file manager hands files to the program (conversion
    // and extraction), in the user's applications folder.
    virtual void installServices() = 0;
    // Memory relief: notices when memory runs short; and idle quitting, which asks applications left
    // unused past their set time to quit. After every numbered start.
    virtual void startMemoryRelief() = 0;
};

// Runs the starts in their order.
void run(Features& features);

} // namespace FeatureStartup

} // namespace corvella
