#pragma once

#include <QObject>

class QWidget;

namespace corvella {

namespace host {
class WindowServer;
} // namespace host

// Keeps a floating panel on every desktop, wherever the user goes. Each time the panel is about to
// be shown (its native window exists and is not on screen yet) it asks the window server to put the
// window on all desktops; a window manager forgets that whenever the window is hidden, so asking
// once is not enough. Owned by the panel.
class AllDesktopsFilter : public QObject {
    Q_OBJECT

public:
    // Installs the filter on `panel`, a top-level widget; `windowServer` is asked at each showing.
    static void install(QWidget& panel, host::WindowServer& windowServer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AllDesktopsFilter(QWidget& panel, host::WindowServer& windowServer);

    host::WindowServer& windowServer_;
};

} // namespace corvella
