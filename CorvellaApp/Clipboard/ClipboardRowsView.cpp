#include "CorvellaApp/Clipboard/ClipboardRowsView.h"

namespace corvella {

void ClipboardRowsView::holdRowWidgets(bool hold) {
    if (hold == held_)
        return;
    held_ = hold;
    if (!held_ && placingPutOff_) {
        placingPutOff_ = false;
        // A layout already due stays the one due; otherwise one is asked for.
        scheduleDelayedItemsLayout();
    }
}

void ClipboardRowsView::updateEditorGeometries() {
    if (held_) {
        placingPutOff_ = true;
        return;
    }
    QListWidget::updateEditorGeometries();
}

} // namespace corvella
