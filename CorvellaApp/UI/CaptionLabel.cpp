/*
 * Builds the caption from the label's own default font and a palette role, so the colour follows
 * the palette.
 */
#include "CorvellaApp/UI/CaptionLabel.h"

#include <QFont>
#include <QLabel>
#include <QPalette>

namespace corvella {

QLabel* makeCaptionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    // A font sized in pixels reports -1 here and keeps its size; 10 pt becomes 8.5 pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace corvella
