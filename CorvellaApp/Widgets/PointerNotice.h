#pragma once

#include <QString>

namespace corvella {

// How long a notice by the pointer stays, unless the pointer moves it away.
inline constexpr int pointerNoticeMilliseconds = 6000;

// Shows `text` in a small note by the mouse pointer, for an action started from a key or a menu
// that cannot be done here, so the user learns why nothing happens.
void showPointerNotice(const QString& text);

} // namespace corvella
