/*
 * Makes caption labels and caption fonts; the label takes its font from captionFont, so both
 * shrink by the same factor.
 */
#include "CorvellaApp/Widgets/CaptionLabel.h"

#include <QFont>
#include <QLabel>
#include <QPalette>

namespace corvella {

QLabel* makeCaptionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(captionFont(label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFont captionFont(const QFont& base, QFont::Weight weight) {
    QFont font = base;
    // Pixel-sized fonts report -1 and keep their size; 12 pt becomes 10.2 pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(weight);
    return font;
}

} // namespace corvella
