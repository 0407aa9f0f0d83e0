#pragma once

// The keys of a window description in the window server's window list (`host::WindowServer`), one
// dictionary per window, and of its bounds. Whoever writes or reads a description names a key
// here, so a misspelt key does not compile.
namespace corvella::WindowProperty {

inline constexpr const char* number = "kCGWindowNumber";       // the window's id, an integer
inline constexpr const char* ownerPid = "kCGWindowOwnerPID";   // its process, an integer
inline constexpr const char* ownerName = "kCGWindowOwnerName"; // its application's name
inline constexpr const char* layer = "kCGWindowLayer";         // 0 for an ordinary window
inline constexpr const char* name = "kCGWindowName";           // its title
inline constexpr const char* isOnScreen = "kCGWindowIsOnscreen";
inline constexpr const char* alpha = "kCGWindowAlpha";
inline constexpr const char* bounds = "kCGWindowBounds"; // a dictionary of the four below

inline constexpr const char* boundsX = "X";
inline constexpr const char* boundsY = "Y";
inline constexpr const char* boundsWidth = "Width";
inline constexpr const char* boundsHeight = "Height";

// The layer of a window kept above the others: the floating one. A window the window manager keeps
// above on the program's request (or the user's) is an ordinary window all the same.
inline constexpr long long keptAboveLayer = 3;

} // namespace corvella::WindowProperty
