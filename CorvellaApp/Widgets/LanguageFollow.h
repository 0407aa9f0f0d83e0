#pragma once

#include <functional>

class QWidget;

namespace corvella {

// The one way a view follows the language chosen in Settings: `retranslate` runs each time
// `widget` hears that the language changed (before its children do), for as long as the widget
// lives. A view calls it once in its constructor, after making what `retranslate` sets.
void followLanguage(QWidget& widget, std::function<void()> retranslate);

} // namespace corvella
