#pragma once

#include "CorvellaApp/QuickConvert/ImageCodec.h"
#include "CorvellaApp/QuickConvert/VideoExport.h"

namespace corvella {

// The picture codec and the media export as the codec module gives them. They sit in a module of
// their own, loaded on the first conversion (see CodecLoader), so that the program starts without
// mapping the image, metadata, colour and video libraries they are built on.
class CodecLibrary {
public:
    virtual ~CodecLibrary() = default;

    virtual ImageCodec& images() = 0;
    virtual VideoExport& videos() = 0;
};

// The module's one exported function: returns its library, which lives as long as the process.
// The name carries the version of this interface, so a module built against another one is not
// mistaken for this one.
using CodecLibraryEntry = CodecLibrary* (*)();
inline constexpr const char* codecLibraryEntryName = "corvella_codec_library_v1";

// The file name of the module (next to the program, or in the installed library folder).
inline constexpr const char* codecModuleFileName = "corvella-codecs.so";

} // namespace corvella
