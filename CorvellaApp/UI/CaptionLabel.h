#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace corvella {

// A word-wrapped line of explanation under a control: smaller than the controls and in the
// secondary colour.
QLabel* makeCaptionLabel(const QString& text, QWidget* parent);

} // namespace corvella
