#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvella::QtPlatformChoice {

// Reads one environment variable; null when it is not set.
using Environment = std::function<const char*(const char* name)>;

// The toolkit platform the program starts on, when it chooses one: "xcb" in a Wayland session
// (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland") that also has an X server (DISPLAY set, as
// Xwayland's), since there the clipboard, the desktop portal and keep awake work as well, and the
// window tools, which need an X server, see at least the X11 windows. Absent where the user named a
// platform (QT_QPA_PLATFORM) or where there is only one kind of display: the toolkit's own choice
// stands there.
std::optional<std::string> chosen(const Environment& environment);

} // namespace corvella::QtPlatformChoice
