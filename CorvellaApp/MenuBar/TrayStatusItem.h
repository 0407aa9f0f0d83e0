#pragma once

#include "CorvellaApp/MenuBar/StatusItem.h"

class QSystemTrayIcon;

namespace corvella {

// The status item as a system tray icon: a StatusNotifierItem on the session bus where the desktop
// runs a watcher for them, else an icon embedded in the X11 system tray.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT

public:
    // The picture height when the tray does not tell its size.
    static constexpr int defaultIconHeight = 22;

    explicit TrayStatusItem(QObject* parent = nullptr);
    ~TrayStatusItem() override;

    bool isHostAvailable() const override;
    void show() override;
    void setImage(const QImage& image) override;
    void setToolTip(const QString& text) override;
    void setMenu(QMenu* menu) override;
    void setHighlighted(bool) override {} // trays have no pressed look to set
    std::optional<QRect> geometry() const override;
    int iconHeight() const override;

private:
    QSystemTrayIcon* tray_;
};

} // namespace corvella
