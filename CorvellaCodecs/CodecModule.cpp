// The entry point of the codec module: the system's picture codec and media export behind one
// exported function, the only symbol the module shows to the program that loads it.

#include "CorvellaCodecs/CodecLibrary.h"
#include "CorvellaCodecs/FfmpegVideoExport.h"
#include "CorvellaCodecs/LinuxImageCodec.h"

#include <QtGlobal>

namespace corvella {
namespace {

// The module's one codec and exporter.
class SystemCodecLibrary final : public CodecLibrary {
public:
    ImageCodec& images() override { return images_; }
    VideoExport& videos() override { return videos_; }
    void setReport(Report report) override { images_.setReport(std::move(report)); }

private:
    LinuxImageCodec images_;
    FfmpegVideoExport videos_;
};

} // namespace
} // namespace corvella

extern "C" Q_DECL_EXPORT corvella::CodecLibrary* corvella_codec_library_v2() {
    static corvella::SystemCodecLibrary* const library = new corvella::SystemCodecLibrary;
    return library;
}
