/*
 * Builds a settings row whose button switches between showing an action's shortcut and recording a
 * new one. While recording, keys arrive by two ways: an event filter on the whole application, and
 * the manager, which hands over presses of registered shortcuts. Both lead to `record`, which
 * updates the manager and stops; Esc, Cancel, a second click or hiding the row stops without a
 * change. The visible state is recomputed in `render` from `recording_` and the manager.
 * `monitorInstalled_` tells whether both hooks are in place, so they are installed and removed
 * together.
 */
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"

#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/KeyEventCodes.h"
#include "Host/MainQueue.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvella {

HotKeyRecorderView::HotKeyRecorderView(const QString& title, HotKeyAction action, HotKeyManager& manager,
                                       host::MainQueue& mainQueue, QWidget* parent)
    : QWidget(parent), action_(action), manager_(manager), mainQueue_(mainQueue) {
    // The action's text makes the name unique per row, for instance "hotKeyRecorder_togglePanel".
    setObjectName(QStringLiteral("hotKeyRecorder_%1").arg(QString::fromUtf8(toString(action).data())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("hotKeyRecorderTitle"));
    row->addWidget(title_);
    row->addStretch();

    auto* content = new QVBoxLayout;
    content->setSpacing(4);
    content->setAlignment(Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->setAlignment(Qt::AlignVCenter);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("hotKeyRecordButton"));
    button_->setMinimumWidth(minimumButtonWidth);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("hotKeyCancelButton"));
    buttons->addWidget(button_);
    buttons->addWidget(cancel_);
    content->addLayout(buttons);

    warning_ = new QWidget(this);
    warning_->setObjectName(QStringLiteral("hotKeyWarning"));
    auto* warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(warning_);
    // The style's own warning icon stands in where the icon theme has none.
    const QIcon warningIcon = QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                               style()->standardIcon(QStyle::SP_MessageBoxWarning));
    icon->setPixmap(warningIcon.pixmap(16, 16));
    auto* text = new QLabel(
        tr("Another app already uses this shortcut, so it does nothing here. Choose a different one."),
        warning_);
    text->setObjectName(QStringLiteral("hotKeyWarningText"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: orange;"));
    warningRow->addWidget(icon);
    warningRow->addWidget(text, 1);
    content->addWidget(warning_);
    place_ = new QLabel(this);
    place_->setObjectName(QStringLiteral("hotKeyPlace"));
    place_->setWordWrap(true);
    place_->setAlignment(Qt::AlignRight);
    QFont small = place_->font();
    // Relative to the label's own font: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    place_->setFont(small);
    // A palette role rather than a fixed colour, so the text follows a change of palette. The
    // application's palettes carry their secondary text colour in this role.
    place_->setForegroundRole(QPalette::PlaceholderText);
    content->addWidget(place_);
    row->addLayout(content);

    connect(button_, &QPushButton::clicked, this, [this] { recording_ ? stop() : start(); });
    connect(cancel_, &QPushButton::clicked, this, &HotKeyRecorderView::stop);
    // One update of a shortcut can emit all three signals in turn. `render` rebuilds the whole
    // state each time, so the last one leaves the row right even if an earlier one showed an old
    // place.
    connect(&manager_, &HotKeyManager::hotKeysChanged, this, &HotKeyRecorderView::render);
    connect(&manager_, &HotKeyManager::failedChanged, this, &HotKeyRecorderView::render);
    connect(&manager_, &HotKeyManager::placesChanged, this, &HotKeyRecorderView::render);
    // Must come last, as it uses the button, the warning and the place label.
    render();
}

QString HotKeyRecorderView::placeText(host::HotKeyPlace place) {
    switch (place) {
    // Leads to the empty text below, which makes `render` hide the label.
    case host::HotKeyPlace::refused:
        break;
    case host::HotKeyPlace::desktopShortcuts:
        return tr("Registered in GNOME's keyboard shortcuts; works in every app.");
    case host::HotKeyPlace::desktopPortal:
        // The desktop keeps the keys a shortcut was first given under its name and takes no new
        // ones from an application afterwards: a shortcut recorded again here is changed there.
        return tr("Registered with the desktop's global shortcuts; works in every app. The desktop keeps the keys "
                  "it was first given: change them later in System Settings › Shortcuts.");
    case host::HotKeyPlace::displayGrab:
        return tr("Grabbed on the X11 display; works in every app.");
    case host::HotKeyPlace::ownWindowsOnly:
        return tr("This desktop offers no global shortcuts: works only while Corvella's window is in front.");
    }
    return {};
}

// Unhooks without calling `stop`, which would also render. The manager's recorder holds `this`, so
// it must be withdrawn before the view is gone, and the manager must still exist at this point.
HotKeyRecorderView::~HotKeyRecorderView() {
    if (monitorInstalled_) {
        qApp->removeEventFilter(this);
        manager_.stopRecordingPresses(this);
    }
}

void HotKeyRecorderView::render() {
    button_->setText(recording_ ? tr("Press keys…")
                                : QString::fromStdString(
                                      manager_.hotKey(action_).displayString(manager_.globalHotKeys())));
    cancel_->setVisible(recording_);
    // An action not registered yet is neither failed nor placed, so both the warning and the place
    // text stay hidden.
    const bool failed = manager_.failed().contains(action_);
    warning_->setVisible(failed);
    const QString place = failed ? QString() : placeText(manager_.place(action_));
    place_->setText(place);
    place_->setVisible(!place.isEmpty());
}

void HotKeyRecorderView::start() {
    recording_ = true;
    if (!monitorInstalled_) {
        qApp->installEventFilter(this);
        // A global shortcut's press never reaches a window: the manager hands it here, while a window
        // of the application has the keyboard, as the keys typed into it would be.
        manager_.recordPresses(this, [this](HotKey pressed) {
            // With no active window the press is declined, and the manager runs the shortcut's
            // usual action.
            if (!QApplication::activeWindow())
                return false;
            record(pressed);
            return true;
        });
        monitorInstalled_ = true;
    }
    render();
}

// May be called when nothing is being recorded, as `hideEvent` does; it then only renders again.
void HotKeyRecorderView::stop() {
    recording_ = false;
    if (monitorInstalled_) {
        qApp->removeEventFilter(this);
        manager_.stopRecordingPresses(this);
        monitorInstalled_ = false;
    }
    render();
}

void HotKeyRecorderView::record(HotKey recorded) {
    // Comes before `stop`, so the final render already shows the new keys and the result of
    // registering them.
    manager_.update(action_, recorded);
    stop();
}

void HotKeyRecorderView::hideEvent(QHideEvent* event) {
    // A hidden row would otherwise go on catching key presses for the whole application.
    stop();
    QWidget::hideEvent(event);
}

// Sees the events of every object in the application, because the filter sits on qApp.
bool HotKeyRecorderView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const auto code = KeyEventCodes::virtualKeyCode(*key);
    // Either sign is enough, Qt's key or the virtual key code 53. Modifiers don't matter, so
    // Ctrl+Esc also cancels and is not recorded.
    const bool escape = key->key() == Qt::Key_Escape || code == escapeKeyCode;
    // A key without a known code, or with Shift alone or no modifier, doesn't qualify: plain "A"
    // reaches the focused widget, while Ctrl+A is taken.
    const bool qualifies = escape || (code && KeyEventCodes::hasCommandOptionOrControl(key->modifiers()));
    if (!qualifies)
        return false; // passed on unchanged; recording goes on
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so no shortcut of the application fires; the key press follows.
        event->accept();
        return true;
    }
    if (escape) {
        // Posted, so the filter is removed on a later turn of the queue and not from within its
        // own call.
        lifetime_.handle().post(mainQueue_, [this] { stop(); });
    } else {
        // `code` is set here, since a key that qualifies without being Esc must have one. The pair
        // is captured by value, as the event does not outlive this call.
        const HotKey recorded{*code, KeyEventCodes::carbonModifiers(key->modifiers())};
        lifetime_.handle().post(mainQueue_, [this, recorded] { record(recorded); });
    }
    // Keeps the key from the focused widget, which would otherwise act on it as well.
    return true;
}

} // namespace corvella
