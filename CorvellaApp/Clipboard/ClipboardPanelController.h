#pragma once

#include "CorvellaApp/Platform/KeyboardReturn.h"

#include "Host/Lifetime.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>

namespace corvella {

class ClipboardListView;
class ClipboardStore;
class DesktopClickCatcher;
class MenuBarPanel;

namespace host {
class WindowServer;
} // namespace host

// The floating clipboard panel: the history list in a small panel beside the pointer, so an item
// can be picked without leaving the application in front. The panel is made on the first opening
// and only hidden afterwards, so the list keeps its search, selection and confirmation. It hides
// on Esc, when it loses the keyboard, after a choice, and, as the menu bar panel, on a click on the
// empty desktop (which takes the keyboard from no window; caught where see-through windows are
// drawn); except when it lost the keyboard to another window, the window that had the keyboard
// before it opened is given it back, so that a paste goes there. Main thread only.
class ClipboardPanelController : public QObject {
    Q_OBJECT

public:
    static constexpr double width = 380;
    static constexpr double height = 460;

    ClipboardPanelController(ClipboardStore& store, host::WindowServer& windowServer,
                             QObject* parent = nullptr);
    ~ClipboardPanelController() override;

    // Refreshes the history, makes the panel when needed, places it by the pointer and gives it
    // the keyboard.
    void open();
    // Hides the panel when it is visible, and opens it otherwise (the hot key's action).
    void toggle();
    // Hides the panel and gives the keyboard back to the window that had it before.
    void hide();
    bool isVisible() const;
    MenuBarPanel* panel() const { return panel_; }
    ClipboardListView* listView() const { return list_; }
    // The catcher of clicks on the empty desktop, once an opening made it.
    DesktopClickCatcher* desktopClickCatcher() const { return desktopClickCatcher_.get(); }

    // Where the panel's top-left corner goes, in screen coordinates with y downwards: its top edge
    // 12 points below the pointer and its left edge 24 points left of it, kept 8 points inside the
    // visible area, the right and top limits applied last.
    static QPointF placement(QPointF pointer, QRectF visibleArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBarPanel* makePanel();
    void hidePanel(bool giveFocusBack);

    ClipboardStore& store_;
    host::WindowServer& windowServer_;
    MenuBarPanel* panel_ = nullptr;
    std::unique_ptr<DesktopClickCatcher> desktopClickCatcher_;
    ClipboardListView* list_ = nullptr;
    KeyboardReturn keyboardReturn_;
    // The panel's callbacks do nothing once this controller is gone.
    host::Lifetime lifetime_;
};

} // namespace corvella
