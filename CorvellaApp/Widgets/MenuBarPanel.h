#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

namespace corvella {

namespace host {
class WindowServer;
} // namespace host

// The floating panel behind the menu-bar panel and the clipboard panel: frameless, above ordinary
// windows, on every desktop, skipped by the task bar and window cycling, holding one root view. It
// takes keyboard input when made active and hands Esc to its owner. It is made once and shown and
// hidden again and again; closing never destroys it. (Staying out of the way of the application the user
// works in is the window manager's decision here: the panel asks to be shown without being activated.)
class MenuBarPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize menuBarSize{360, 500};
    static constexpr QSize clipboardSize{380, 460};

    // A panel of `size` points holding `root` (the panel takes it over); not shown yet. The window
    // server puts it on every desktop.
    MenuBarPanel(QSize size, QWidget* root, host::WindowServer& windowServer, QWidget* parent = nullptr);

    // Called when the panel receives Esc; set by the owner.
    std::function<void()> onClose;

    QWidget* rootView() const { return root_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* root_;
};

} // namespace corvella
