/*
 * Puts the display text of an action's current shortcut into a sentence, once when built and again
 * whenever the manager, if there is one, reports changed hot keys.
 */
#include "CorvellaApp/Widgets/ShortcutHintLabel.h"

#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"

namespace corvella {

// `layout` is kept as a reference, so it has to outlive the label.
ShortcutHintLabel::ShortcutHintLabel(QString sentence, HotKeyAction action, HotKeyManager* manager,
                                     host::GlobalHotKeys& layout, QWidget* parent)
    : QLabel(parent), sentence_(std::move(sentence)), action_(action), manager_(manager), layout_(layout) {
    setObjectName(QStringLiteral("shortcutHint_%1").arg(QString::fromUtf8(toString(action).data())));
    setWordWrap(true);
    ToolsSectionHeader::makeSecondaryCaption(*this);
    if (manager)
        connect(manager, &HotKeyManager::hotKeysChanged, this, &ShortcutHintLabel::render);
    render();
}

HotKey ShortcutHintLabel::shortcut(HotKeyAction action, const HotKeyManager* manager) {
    return manager ? manager->hotKey(action) : HotKey::defaultFor(action);
}

// sentence_ keeps its "%1", so each call fills the template afresh instead of changing the text
// already shown.
void ShortcutHintLabel::render() {
    setText(sentence_.arg(QString::fromStdString(shortcut(action_, manager_).displayString(layout_))));
}

} // namespace corvella
