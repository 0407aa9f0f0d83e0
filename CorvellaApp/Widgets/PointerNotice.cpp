/*
 * Shows a timed tool tip at the pointer's position, tied to no widget.
 */
#include "CorvellaApp/Widgets/PointerNotice.h"

#include <QCursor>
#include <QRect>
#include <QToolTip>

namespace corvella {

void showPointerNotice(const QString& text) {
    QToolTip::showText(QCursor::pos(), text, nullptr, QRect(), pointerNoticeMilliseconds);
}

} // namespace corvella
