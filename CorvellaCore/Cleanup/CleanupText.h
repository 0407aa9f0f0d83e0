#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvella::CleanupText {

// The whole text lower-cased with the locale-independent Unicode mapping (UTF-8 in and out).
std::string lowerCased(std::string_view text);
// The number of user-perceived characters (extended grapheme clusters) of a UTF-8 text.
std::size_t characterCount(std::string_view text);
// Orders two texts as file names are ordered for people: letter case ignored, accents counting,
// numbers inside compared by value ("app 2" before "App 10"). Negative, 0 or positive.
int standardCompare(std::string_view a, std::string_view b);
// `text` with every occurrence of `home` replaced by "~"; unchanged when `home` is empty.
std::string tildePath(const std::string& text, const std::string& home);
// Whether `path` is `folder` or lies below it, compared as written (a trailing slash of `folder`
// aside).
bool isAtOrBelow(std::string_view path, std::string_view folder);

} // namespace corvella::CleanupText
