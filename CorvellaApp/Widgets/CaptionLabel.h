#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace corvella {

// A word-wrapped line of explanation under a control: smaller than the controls and in the
// secondary colour.
QLabel* makeCaptionLabel(const QString& text, QWidget* parent);
// The caption size of `base` (a little smaller than the controls) at `weight`.
QFont captionFont(const QFont& base, QFont::Weight weight = QFont::Normal);

} // namespace corvella
