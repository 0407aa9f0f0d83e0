#pragma once

#include <QObject>

class QWidget;

namespace corvella {

class ApplicationShell;

// Turns closing a main window into putting it away: the window is hidden, then the application
// hides and becomes an accessory application. The window itself is kept, so the same window
// (on the same page) comes back. A window counts as a main window exactly when this delegate
// watches it.
class HideInsteadOfCloseDelegate : public QObject {
    Q_OBJECT
public:
    explicit HideInsteadOfCloseDelegate(ApplicationShell& shell, QObject* parent = nullptr);

    void attach(QWidget* window);
    bool isAttached(const QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ApplicationShell& shell_;
};

} // namespace corvella
