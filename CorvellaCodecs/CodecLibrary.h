#pragma once

#include "CorvellaCodecs/ImageCodec.h"
#include "CorvellaCodecs/VideoExport.h"

#include <functional>
#include <string>

namespace corvella {

// The picture codec and the media export as the codec module gives them. They sit in a module of
// their own, loaded on the first conversion (see CodecLoader), so that the program starts without
// mapping the image, metadata, colour and video libraries they are built on.
class CodecLibrary {
public:
    // Told, from any thread, what went wrong on the way without failing a conversion (a colour
    // profile or the details of a picture that could not be read), as a line for the log.
    using Report = std::function<void(const std::string& problem)>;

    virtual ~CodecLibrary() = default;

    virtual ImageCodec& images() = 0;
    virtual VideoExport& videos() = 0;
    // Where the codecs report from now on; nowhere until this is called.
    virtual void setReport(Report report) = 0;
};

// The module's one exported function: returns its library, which lives as long as the process.
// The name carries the version of this interface, so a module built against another one is not
// mistaken for this one.
using CodecLibraryEntry = CodecLibrary* (*)();
inline constexpr const char* codecLibraryEntryName = "corvella_codec_library_v2";

// The file name of the module (next to the program, or in the installed library folder).
inline constexpr const char* codecModuleFileName = "corvella-codecs.so";

} // namespace corvella
