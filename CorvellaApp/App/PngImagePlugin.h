#pragma once

namespace corvella {

// Makes the program read PNG files through PngImageHandler: a picture file named ".png" (the
// style's built-in icons, icon-theme pictures) is then read without loading every other
// image-format module and its libraries. Files that are no PNG inside are left to the library's
// usual search. Call once, before the first picture is read.
void installPngImagePlugin();

} // namespace corvella
