#pragma once

#include "CorvellaApp/Shortcuts/HotKey.h"
#include "CorvellaApp/Shortcuts/HotKeyAction.h"
#include "Host/GlobalHotKeys.h"
#include "Host/Lifetime.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace corvella {

namespace host {
class MainQueue;
}

class HotKeyManager;

// A settings row that gives one global action a new shortcut: a click on the button starts
// recording, the next key press with Control, Option or Command becomes the shortcut, and Esc or
// "Cancel" ends recording without a change. Under the button it warns while the system refuses the
// action's shortcut, and else says where the shortcut is registered, which tells where it works.
// Keys are seen only while a window of the application has the keyboard; a
// combination another of the global shortcuts holds is recorded too (the manager hands its press
// over), and as it cannot be registered twice the warning then says it is taken.
class HotKeyRecorderView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumButtonWidth = 110;
    static constexpr std::uint32_t escapeKeyCode = 53;

    HotKeyRecorderView(const QString& title, HotKeyAction action, HotKeyManager& manager,
                       host::MainQueue& mainQueue, QWidget* parent = nullptr);
    ~HotKeyRecorderView() override;

    // Where a live shortcut works, by where it is registered; empty for one that is not.
    static QString placeText(host::HotKeyPlace place);

    bool isRecording() const { return recording_; }
    void start();
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void record(HotKey recorded);

    HotKeyAction action_;
    HotKeyManager& manager_;
    host::MainQueue& mainQueue_;
    bool recording_ = false;
    bool monitorInstalled_ = false;
    QLabel* title_;
    QPushButton* button_;
    QPushButton* cancel_;
    QWidget* warning_;
    QLabel* place_;
    host::Lifetime lifetime_;
};

} // namespace corvella
