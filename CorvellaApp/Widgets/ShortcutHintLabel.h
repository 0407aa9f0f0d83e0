#pragma once

#include "CorvellaApp/Shortcuts/HotKey.h"
#include "CorvellaApp/Shortcuts/HotKeyAction.h"

#include <QLabel>
#include <QPointer>

namespace corvella {

class HotKeyManager;

// A muted hint line that names the shortcut of one action inside a sentence, and follows the
// shortcut when the user records a new one. Without a hot-key manager (the status item has not
// started) it names the action's default shortcut.
class ShortcutHintLabel final : public QLabel {
    Q_OBJECT
public:
    // `sentence` is a translated text with "%1" where the shortcut goes; `layout` names its keys.
    ShortcutHintLabel(QString sentence, HotKeyAction action, HotKeyManager* manager,
                      host::GlobalHotKeys& layout, QWidget* parent = nullptr);

    // The action's shortcut as the manager holds it, else its default.
    static HotKey shortcut(HotKeyAction action, const HotKeyManager* manager);

private:
    void render();

    QString sentence_;
    HotKeyAction action_;
    QPointer<HotKeyManager> manager_;
    host::GlobalHotKeys& layout_;
};

} // namespace corvella
